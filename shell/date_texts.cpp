#include "shell/date_texts.h"

#include "engine/store/query_result.h"

#include <QLocale>
#include <QRegularExpression>

namespace DateTexts {
namespace {

// The locale's short date format with a four-digit year: a two-digit year would read
// back as a year of the last century.
QString shortFormat() {
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yyyy"));
    return format;
}

}  // namespace

QString shortDate(const QDate& date) { return date.isValid() ? QLocale().toString(date, shortFormat()) : QString(); }

QDate fromText(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    for (const QString& format : {shortFormat(), QStringLiteral("M/d/yyyy"), QStringLiteral("yyyy-MM-dd")}) {
        const QDate date = QLocale().toDate(t, format);
        if (date.isValid())
            return date;
    }
    return monthToDate(t);
}

}  // namespace DateTexts
