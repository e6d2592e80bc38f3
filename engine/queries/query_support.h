#pragma once

#include "engine/store/engine_core.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

// Small pieces shared by the weight, classification and reporting queries.
namespace QueryErrors {
constexpr int Overflow = 6;
constexpr int TypeMismatch = 13;
constexpr int InvalidUseOfNull = 94;
}  // namespace QueryErrors

// Runs f; an AppError leaving it is raised again with exactly this source text (for
// the operations whose source is not "<name>, ZOREngine").
template <class F>
auto withSource(const char* source, F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const AppError& e) {
        throw e.withSource(QString::fromUtf8(source));
    }
}

// A date typed or stored as text the way the settings hold it: "1/1/2000" (month,
// day, year), a month "1/2000" or "01/2000" (its first day), or ISO "2000-01-01".
// Anything else raises the type-mismatch error (13).
QDate readDateText(const QString& text);

// A cell that reads as a number (a number, or a text of one); ok tells whether it did.
double readNumber(const QVariant& value, bool* ok);

// A flag that is True: a true Boolean, a non-zero number or the text "True"/"-1".
bool isTrueValue(const QVariant& value);

// Rounds to the given number of decimals, a half going to the even digit; Null stays Null.
QVariant roundHalfEven(const QVariant& value, int decimals);

// "?, ?, ?" for a list of months and the "yyyy-MM" keys to bind, compared with the
// dialect's monthKey of a date column. An empty list is refused (InvalidArgument).
struct MonthList {
    QString placeholders;
    QVariantList keys;
};
MonthList monthList(const QList<QDate>& months);
