/*
 * Turns each kind of command request into one line of text for the templates of the header to log.
 * The argument's type picks the overload, and the ones with several fields join them in a fixed
 * order.
 */
#include "tests/support/screen/command_log.h"

#include <algorithm>

namespace {

QString fields(const QStringList& values) { return values.join(QLatin1Char('|')); }

// An invalid date gives an empty field, so the months after it keep their places.
QString month(const QDate& date) { return date.isValid() ? date.toString(QStringLiteral("MM/yyyy")) : QString(); }

}  // namespace

QString requestText(const Commands::NoRequest&) { return {}; }

QString requestText(const OutletRequest& request) { return QString::number(request.estSN); }

QString requestText(const ProductRequest& request) {
    return fields({QString::number(request.estSN), request.estName, request.estID, request.productCode});
}

QString requestText(const PriceInputRequest& request) {
    QStringList values{QString::number(request.estSN), request.estName, request.productCode};
    // One valid month brings in every month: with only the first of three given, the text ends in
    // "|06/2002||".
    if (std::any_of(request.months.begin(), request.months.end(), [](const QDate& d) { return d.isValid(); }))
        for (const QDate& date : request.months)
            values << month(date);
    return fields(values);
}

QString requestText(const PriceHistoryRequest& request) {
    return fields({QString::number(request.estSN), request.code});
}

QString requestText(NoteKind kind) { return QString::number(int(kind)); }

QString requestText(const PriceComparisonRequest& request) { return fields({request.code, request.desc}); }

QString requestText(const FrontWindowRequest& request) { return request.name; }

QString requestText(const EditRequest& request) { return request.key; }
