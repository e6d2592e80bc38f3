#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The example database the program opens on its first run.
inline const QString kExampleDatabase = QStringLiteral("RIV_Avuruva.db3");
// The weight date written when none is stored.
inline const QString kFirstWeightDate = QStringLiteral("1/1/2000");

// The fourteen settings a first run writes, in the order it writes them: the example
// database in the data folder (ending in "/") and the compilation defaults.
QList<QPair<QString, QString>> FirstRunSettings(const QString& dataFolder);

// The first-run value of one of the compilation defaults (method, formula, months);
// the empty text for a key a first run does not write.
QString FirstRunValue(const QString& key);
