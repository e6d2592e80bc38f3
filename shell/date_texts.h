#pragma once

#include <QDate>
#include <QString>

// Dates as users read and type them.
namespace DateTexts {

// The system's short date form, with the year always in four digits ("6/1/2002").
QString shortDate(const QDate& date);
// A date typed or shown as text: the short date form, "m/d/yyyy", "yyyy-mm-dd", or a month
// "m/yyyy" (its first day). Invalid for anything else, an empty text included.
QDate fromText(const QString& text);

}  // namespace DateTexts
