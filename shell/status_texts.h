#pragma once

#include <QString>
#include <QStringList>

// Texts of the status line a command leaves there for the user once it is done: the
// line keeps them at rest instead of going back to "Ready...".
namespace StatusTexts {

// After the variety chooser: how a variety is chosen there.
inline const QString PickVariety = QStringLiteral("Click the grey button to select");

inline bool staysAtRest(const QString& text) { return text == PickVariety; }

}  // namespace StatusTexts
