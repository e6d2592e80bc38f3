#pragma once

#include <QString>
#include <QStringList>

// How variety codes are formed: a product's code followed by a letter "a" to "z", and a
// clone's code followed by its number.
namespace VarietyCodes {

// The code a variety takes when its product's code changes from oldProduct to
// newProduct: it keeps everything that follows the old product code, so that a clone
// ("…a1") stays apart from its original; a code that does not begin with the old product
// code keeps its trailing characters that are not digits.
QString renamed(const QString& variety, const QString& oldProduct, const QString& newProduct);

// The parent code followed by the first letter "a" to "z" that makes a code not listed;
// empty when all 26 are listed.
QString nextFree(const QString& parent, const QStringList& listed);

}  // namespace VarietyCodes
