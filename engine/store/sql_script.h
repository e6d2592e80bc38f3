#pragma once

#include <QString>
#include <QStringList>

// Taking SQL script files apart.
namespace SqlScript {

// The batches of a script separated by lines that read "GO" (blanks around it allowed).
// A batch after the last such line counts too; empty batches are dropped.
QStringList splitBatches(const QString& script);

// The statements of a script, split at ";" outside string literals, quoted names and
// "--" comments; empty statements are dropped.
QStringList splitStatements(const QString& script);

}  // namespace SqlScript
