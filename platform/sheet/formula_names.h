#pragma once

#include <QString>
#include <functional>
#include <optional>

// A formula with the names its book defines written out as what they stand for ("Rate*2"
// as "Data!$B$1*2"), so that it is computed, and followed, as the cells it reads. The
// lookup gives a name's reference or formula (its text after an optional "="), taking the
// name in capitals; a name it does not know stays, and shows #NAME? as before. Names that
// stand for other names are written out in turn, a few levels deep.
QString WithNamesWrittenOut(const QString& formula,
                            const std::function<std::optional<QString>(const QString& name)>& lookup);
