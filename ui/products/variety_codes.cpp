/*
 * Forms variety codes by text work alone, reading and changing no stored data.
 */
#include "ui/products/variety_codes.h"

#include "shell/file_paths.h"

namespace VarietyCodes {

QString renamed(const QString& variety, const QString& oldProduct, const QString& newProduct) {
    // Every string starts with an empty one, so an empty oldProduct would append the whole old
    // variety code to newProduct.
    if (!oldProduct.isEmpty() && variety.startsWith(oldProduct))
        return newProduct + variety.mid(oldProduct.size());
    return newProduct + variety.right(FilePaths::CountTrailingNonDigits(variety));
}

QString nextFree(const QString& parent, const QStringList& listed) {
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        const QString code = parent + QLatin1Char(letter);
        if (!listed.contains(code))
            return code;
    }
    return {};
}

}  // namespace VarietyCodes
