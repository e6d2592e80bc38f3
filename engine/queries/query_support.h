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
// The value is scaled first, so a double within the scaling's error of a half counts as
// the half, as the decimal that was typed meant.
QVariant roundHalfEven(const QVariant& value, int decimals);

// Rounds a computed double (0 to 9 decimals) as its exact binary value lies: a half goes
// to the even digit only when the double is exactly halfway (99.96875 to 99.9688), and a
// double just above or below a half goes up or down (87.58525000000000205 to 87.5853).
double roundExactHalfEven(double value, int decimals);

// "?, ?, ?" for a list of months and the "yyyy-MM" keys to bind, compared with the
// dialect's monthKey of a date column. An empty list is refused (invalid argument).
struct MonthList {
    QString placeholders;
    QVariantList keys;
};
MonthList monthList(const QList<QDate>& months);
