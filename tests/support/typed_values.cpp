/*
 * Brings cell values into one [type, value] form, made in Python from a cell, and compares or
 * prints such pairs in C++.
 */
#include "tests/support/typed_values.h"

#include <QJsonDocument>
#include <cmath>

// datetime is tested before date because it is a subclass of it. Days count from 30 December 1899,
// so 1 March 1900 is 61, and a time is a fraction of a day, noon being 0.5.
const char TypedValueInPython[] = R"PY(
import datetime
def typed(c):
    v, t = c.value, c.data_type
    if isinstance(v, datetime.datetime):
        return ["n", (v - datetime.datetime(1899, 12, 30)).total_seconds() / 86400]
    if isinstance(v, datetime.date):
        return ["n", (v - datetime.date(1899, 12, 30)).days]
    if isinstance(v, datetime.time):
        return ["n", (v.hour * 3600 + v.minute * 60 + v.second + v.microsecond / 1e6) / 86400]
    if t in ("s", "str", "inlineStr"):
        return ["s", "" if v is None else v]
    if t == "n":
        return ["n", 0 if v is None else v]
    return [t, v]
)PY";

bool SameTypedValue(const QJsonArray& a, const QJsonArray& b) {
    if (a.at(0) != b.at(0))
        return false;
    if (a.at(0).toString() != QLatin1String("n"))
        return a.at(1) == b.at(1);
    const double x = a.at(1).toDouble(), y = b.at(1).toDouble();
    // The tolerance is relative: about 1e-9 for values near 1000, while 0 matches only 0.
    return x == y || std::fabs(x - y) <= 1e-12 * std::max(std::fabs(x), std::fabs(y));
}

std::string TypedValueText(const QJsonArray& value) {
    return QJsonDocument(value).toJson(QJsonDocument::Compact).toStdString();
}
