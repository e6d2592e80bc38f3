#pragma once

#include <QDate>
#include <QString>
#include <optional>

// What the keys typed over a month box ("MM/yyyy") make of it. The keys of one run of
// typing (digits and a "/") are read as a whole, whichever part of the box they began
// in: "06/2002", "062002", "6/2002", a month alone ("06", the year kept) or a year alone
// ("2002", the month kept).

enum class MonthPart { Month, Year };

// The two parts a box shows, either of which may be partial while typed ("1", "20").
struct MonthTexts {
    QString month;
    QString year;

    QString text() const { return month + QLatin1Char('/') + year; }
    bool operator==(const MonthTexts&) const = default;
};

struct TypedMonth {
    MonthTexts shown;
    MonthPart at = MonthPart::Month;  // where the next digit goes
    bool yearTyped = false;           // the keys reached the year
};

// The years a box takes.
struct YearRange {
    int first = 1;
    int last = 9999;
};

// The keys typed from the part start over the texts before: nothing when no reading of
// them can still become a month of the range (a key that makes "13" or a fifth digit of
// the year).
std::optional<TypedMonth> ReadTypedKeys(const QString& keys, MonthPart start, const MonthTexts& before,
                                        const YearRange& years);

// The month the texts show: a whole month ("6", "06") over a four-digit year of the
// range; nothing for a partial one.
std::optional<QDate> MonthOfTexts(const MonthTexts& texts, const YearRange& years);

// The texts of a box's text ("06/2002"; "06/20" while typed).
MonthTexts TextsOf(const QString& text);
