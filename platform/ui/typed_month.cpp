/*
 * Reads a run of typed keys afresh as a whole, so an earlier key can change meaning when a later
 * one arrives. ReadTypedKeys splits at a "/" when there is one; otherwise readDigits tries several
 * readings in order and takes the first that can still become a month in range. Parts not typed
 * come from the texts held before the run. The result may be partial, and MonthOfTexts decides
 * separately whether texts amount to a month.
 */
#include "platform/ui/typed_month.h"

#include <QList>
#include <functional>

namespace {

bool allDigits(QStringView text) {
    for (const QChar c : text)
        if (!c.isDigit())
            return false;
    return true;
}

// "1" to "9" or "01" to "12".
bool wholeMonth(QStringView month) {
    // "0" and "00" pass the digit test and fail on the value.
    if (month.isEmpty() || month.size() > 2 || !allDigits(month))
        return false;
    const int m = month.toInt();
    return m >= 1 && m <= 12;
}

// Digits that begin a four-digit year of the range ("" begins every one).
bool yearBegun(QStringView year, const YearRange& years) {
    if (year.size() > 4 || !allDigits(year))
        return false;
    // The missing digits span a block of years: "20" covers 2000 to 2099, and an empty text 0 to
    // 9999. The text is accepted when that block meets the range.
    int scale = 1;
    for (qsizetype i = year.size(); i < 4; ++i)
        scale *= 10;
    const int low = (year.isEmpty() ? 0 : year.toInt()) * scale;
    const int high = low + scale - 1;
    // The floor of 1000 refuses a leading zero even when the range starts at year 1: "0" covers
    // only 0 to 999.
    return high >= std::max(years.first, 1000) && low <= years.last;
}

QString padded(QStringView month) { return month.toString().rightJustified(2, QLatin1Char('0')); }

// A month ended (by the year or a "/") and the year after it.
std::optional<TypedMonth> monthThenYear(QStringView month, QStringView year, const MonthTexts& before,
                                        const YearRange& years) {
    if (!wholeMonth(month) || !yearBegun(year, years))
        return std::nullopt;
    // Until a year digit comes, the old year stays on show while the next digit already goes to
    // the year.
    return TypedMonth{{padded(month), year.isEmpty() ? before.year : year.toString()},
                      MonthPart::Year,
                      !year.isEmpty()};
}

std::optional<TypedMonth> yearAlone(QStringView year, const MonthTexts& before, const YearRange& years) {
    if (!yearBegun(year, years))
        return std::nullopt;
    return TypedMonth{{before.month, year.toString()}, MonthPart::Year, !year.isEmpty()};
}

// The readings of digits without a "/", in the order a person starting in that part
// means them: from the month, two digits of a month, one that no second digit can follow
// ("6"), a month still open ("0", "1"), then a year alone; from the year, the year first.
std::optional<TypedMonth> readDigits(QStringView digits, MonthPart start, const MonthTexts& before,
                                     const YearRange& years) {
    using Reading = std::function<std::optional<TypedMonth>()>;
    const Reading twoDigitMonth = [&]() -> std::optional<TypedMonth> {
        if (digits.size() < 2)
            return std::nullopt;
        return monthThenYear(digits.first(2), digits.sliced(2), before, years);
    };
    const Reading oneDigitMonth = [&]() -> std::optional<TypedMonth> {
        // A first digit of 0 or 1 may still get a second month digit, so it is left to the other
        // readings. The digits must not be empty here; ReadTypedKeys answers empty keys before it
        // gets this far.
        if (digits.first() < QLatin1Char('2'))
            return std::nullopt;
        return monthThenYear(digits.first(1), digits.sliced(1), before, years);
    };
    const Reading openMonth = [&]() -> std::optional<TypedMonth> {
        // Shown without padding, as a second digit may follow: "1" can become "12".
        if (digits != QLatin1String("0") && digits != QLatin1String("1"))
            return std::nullopt;
        return TypedMonth{{digits.toString(), before.year}, MonthPart::Month, false};
    };
    const Reading year = [&] { return yearAlone(digits, before, years); };
    // From the month, "2002" fails as month 20, then as month 2 with year "002", which could only
    // be 20 to 29, and is taken as a year. From the year, "06" fails as a year, since 600 to 699
    // lies below 1000, and becomes June.
    const QList<Reading> order = start == MonthPart::Month
                                     ? QList<Reading>{twoDigitMonth, oneDigitMonth, openMonth, year}
                                     : QList<Reading>{year, twoDigitMonth, oneDigitMonth, openMonth};
    for (const Reading& reading : order)
        if (std::optional<TypedMonth> typed = reading())
            return typed;
    return std::nullopt;
}

}  // namespace

std::optional<TypedMonth> ReadTypedKeys(const QString& keys, MonthPart start, const MonthTexts& before,
                                        const YearRange& years) {
    // A run without keys shows what stood there before it began.
    if (keys.isEmpty())
        return TypedMonth{before, start, false};
    const qsizetype slash = keys.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return allDigits(keys) ? readDigits(keys, start, before, years) : std::nullopt;
    const QStringView month = QStringView(keys).first(slash);
    const QStringView year = QStringView(keys).sliced(slash + 1);
    if (year.contains(QLatin1Char('/')))
        return std::nullopt;
    // A "/" before any digit goes on to the year.
    if (month.isEmpty())
        return yearAlone(year, before, years);
    // The "/" closes a one-digit month, so "1/" shows "01" and moves on to the year.
    return monthThenYear(month, year, before, years);
}

std::optional<QDate> MonthOfTexts(const MonthTexts& texts, const YearRange& years) {
    if (!wholeMonth(texts.month) || texts.year.size() != 4 || !allDigits(texts.year))
        return std::nullopt;
    const int year = texts.year.toInt();
    if (year < years.first || year > years.last)
        return std::nullopt;
    // The first day stands for the month.
    return QDate(year, texts.month.toInt(), 1);
}

// Without a "/" the whole text counts as the month; a second "/" stays in the year, where
// MonthOfTexts refuses it.
MonthTexts TextsOf(const QString& text) {
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return {text, QString()};
    return {text.left(slash), text.mid(slash + 1)};
}
