#pragma once

#include "engine/store/cell_value.h"
#include "engine/store/engine_core.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

// Small pieces shared by the weight, classification and reporting queries.

// A date typed or stored as text the way the settings hold it: "1/1/2000" (month,
// day, year), a month "1/2000" or "01/2000" (its first day), or ISO "2000-01-01".
// Anything else raises the type-mismatch error (13).
QDate readDateText(const QString& text);

// A cell that reads as a number (a number, or a text of one); ok tells whether it did.
double readNumber(const QVariant& value, bool* ok);

// "LOWER(column) LIKE LOWER(?)" with "%" and "_" as wildcards and a backslash escaping
// one, the same on both kinds.
QString likeCondition(const QString& column);

// A flag that is True: a true Boolean, a non-zero number or the text "True"/"-1".
bool isTrueValue(const QVariant& value);

// Rounds to the given number of decimals, a half going to the even digit; Null stays Null.
QVariant roundHalfEven(const QVariant& value, int decimals);

// "?, ?, ?" for a list of months and the "yyyy-MM" keys to bind, compared with the
// dialect's monthKey of a date column. An empty list is refused (invalid argument).
struct MonthList {
    QString placeholders;
    QVariantList keys;
};
MonthList monthList(const QList<QDate>& months);
