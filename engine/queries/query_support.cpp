#include "engine/queries/query_support.h"

#include <QRegularExpression>
#include <cmath>

QDate readDateText(const QString& text) {
    const QString t = text.trimmed();
    static const QRegularExpression mdy(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    static const QRegularExpression my(QStringLiteral("^(\\d{1,2})/(\\d{4})$"));
    QDate date;
    if (const auto m = mdy.match(t); m.hasMatch())
        date = QDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    else if (const auto m = my.match(t); m.hasMatch())
        date = QDate(m.captured(2).toInt(), m.captured(1).toInt(), 1);
    else
        date = QDate::fromString(t, Qt::ISODate);
    if (!date.isValid())
        throw AppError(ErrorNumber::TypeMismatch, QStringLiteral("Type mismatch"));
    return date;
}

double readNumber(const QVariant& value, bool* ok) {
    *ok = false;
    if (!value.isValid() || value.isNull())
        return 0;
    if (isNumberType(value)) {
        *ok = true;
        return value.toDouble();
    }
    return value.toString().trimmed().toDouble(ok);
}

QString likeCondition(const QString& column) {
    return QStringLiteral("LOWER(%1) LIKE LOWER(?) ESCAPE '\\'").arg(column);
}

bool isTrueValue(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed();
    if (text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const double number = readNumber(value, &ok);
    return ok && number != 0;
}

QVariant roundHalfEven(const QVariant& value, int decimals) {
    if (!value.isValid() || value.isNull())
        return value;
    const double scale = std::pow(10.0, decimals);
    return std::nearbyint(value.toDouble() * scale) / scale;
}

MonthList monthList(const QList<QDate>& months) {
    if (months.isEmpty())
        throw invalidArgumentError();
    MonthList list;
    QStringList marks;
    for (const QDate& month : months) {
        marks << QStringLiteral("?");
        list.keys << month.toString(QStringLiteral("yyyy-MM"));
    }
    list.placeholders = marks.join(QStringLiteral(", "));
    return list;
}
