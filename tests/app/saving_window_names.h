#pragma once

#include <QHash>
#include <QSet>
#include <QString>

// The windows that save records their user changed, by object name: the SavingWindows
// table (stale_windows_test.cpp) tries each, and the walk through every window of the
// menus (saving_windows_walk_test.cpp) finds no other window with a Save.
namespace SavingWindowNames {

inline QSet<QString> tried() {
    return {QStringLiteral("frmProd"),   QStringLiteral("frmAddArea"),   QStringLiteral("frmReSetWeight"),
            QStringLiteral("frmWtDist"), QStringLiteral("frmEditPrice"), QStringLiteral("frmPrice"),
            QStringLiteral("frmEstNew"), QStringLiteral("frmNotePad"),   QStringLiteral("frmVariety"),
            QStringLiteral("frmMain")};
}

// Windows with a Save that stores no record read and changed by their user, with why.
inline QHash<QString, QString> savingNoEdits() {
    return {{QStringLiteral("frmReport"), QStringLiteral("stores the result of a compilation, which nobody edits")}};
}

}  // namespace SavingWindowNames
