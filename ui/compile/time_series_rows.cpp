#include "ui/compile/time_series_rows.h"

#include "engine/queries/time_series.h"
#include "engine/store/engine_context.h"
#include "engine/store/engine_part.h"
#include "engine/store/query_result.h"
#include "engine/store/sql_dialect.h"
#include "shell/months.h"

#include <QElapsedTimer>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

namespace {

// Fields of the stored rows that the table reads.
enum Field {
    EstSN = 0,
    CurrDate = 1,
    Isic = 6,
    Digit = 7,
    Code = 8,
    Description = 9,
    Stpr = 10,
    StprFlag = 11,
    Index = 12,
    IndexFlag = 13,
    Weight = 14,
    WeightFlag = 15,
    ReportDate = 16
};

struct RowKey {
    QString area;
    QString code;
    int estSN = 0;
    bool operator==(const RowKey& other) const = default;
};

size_t qHash(const RowKey& key, size_t seed = 0) { return qHashMulti(seed, key.area, key.code, key.estSN); }

// One stored row as the table reads it.
struct Stored {
    int row = -1;    // its table row, in the order met
    int month = -1;  // its month column, -1 outside the months asked
    QDate curr;
    QVariant saved;  // read as a time only when it decides
    int level = 0;
    QVariant value;
    bool imputed = false;
    QString description;
};

int monthNumber(const QDate& date) { return date.year() * 12 + date.month() - 1; }

// The order that decides which of two stored rows gives a cell (and a row's level and
// description): the earlier month date, the earlier save, the lower level, the lower
// value; a missing date or value comes last.
bool comesFirst(const Stored& a, const Stored& b) {
    if (a.curr != b.curr)
        return !b.curr.isValid() || (a.curr.isValid() && a.curr < b.curr);
    if (a.saved != b.saved) {
        const QDateTime savedA = toDateTime(a.saved), savedB = toDateTime(b.saved);
        if (savedA != savedB)
            return !savedB.isValid() || (savedA.isValid() && savedA < savedB);
    }
    if (a.level != b.level)
        return a.level < b.level;
    const bool aNumber = !a.value.isNull(), bNumber = !b.value.isNull();
    if (aNumber != bNumber)
        return aNumber;
    return aNumber && a.value.toDouble() < b.value.toDouble();
}

std::pair<int, int> contentFields(SeriesContents contents) {
    switch (contents) {
    case SeriesContents::ShortTermRelative: return {Stpr, StprFlag};
    case SeriesContents::UpdatedWeight: return {Weight, WeightFlag};
    case SeriesContents::Index: break;
    }
    return {Index, IndexFlag};
}

QVariant numberOrNull(const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return {};
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? QVariant(number) : QVariant();
}

// The status line and progress bar follow the fill at a pace the screen can take;
// the work itself yields and tests the cancel flag at every cell.
class FillDisplay {
public:
    FillDisplay(EngineHost& host, int months, int rows) : host_(host), months_(months), rows_(rows) {}

    void show(int row, const QDate& month, const QString& code, const QVariant& id) {
        if (!progress_) {
            progress_ = host_.openProgress(QStringLiteral("Generating time series report"),
                                           QStringLiteral("Building time series report for %1 period(s), each has "
                                                          "%2 records, please wait...")
                                               .arg(months_)
                                               .arg(rows_));
            progress_->setRange(0, rows_ - 1);
        } else if (row != 0 && clock_.isValid() && clock_.elapsed() < 40) {
            return;
        }
        clock_.start();
        progress_->setValue(row);
        host_.setStatus(QStringLiteral("Building - Period: ") + QLocale().toString(month, QLocale::ShortFormat) +
                        QStringLiteral("; Product Code: ") + code + QStringLiteral("; Outlet: ") + id.toString());
    }

private:
    EngineHost& host_;
    int months_;
    int rows_;
    std::unique_ptr<ProgressSink> progress_;
    QElapsedTimer clock_;
};

}  // namespace

QList<QDate> TimeSeriesMonths(const QDate& start, int periods) { return Months::MonthsFrom(start, periods); }

QStringList TimeSeriesHeadings(const TimeSeriesChoices& choices, const QList<QDate>& months) {
    QStringList headings{QStringLiteral("ID")};
    const std::pair<bool, const char*> meta[] = {
        {choices.area, "Area"}, {choices.level, "Level"}, {choices.code, "Code"}, {choices.desc, "Desc"}};
    for (const auto& [ticked, heading] : meta)
        if (ticked)
            headings << QString::fromLatin1(heading);
    for (const QDate& month : months)
        headings << dateToMonth(month);
    return headings;
}

TimeSeriesBuild BuildTimeSeriesTable(const EngineContext& context, const TimeSeriesChoices& choices) {
    EngineHost& host = context.hostOrSilent();
    auto ready = [&host] {
        host.setStatus(QStringLiteral("Ready..."));
        host.setCancel(false);
    };

    host.setStatus(QStringLiteral("Prepare for time series format, please wait..."));
    const QList<QDate> months = TimeSeriesMonths(choices.start, choices.periods);
    TimeSeriesBuild build;
    TimeSeriesTable& table = build.table;
    table.headings = TimeSeriesHeadings(choices, months);
    table.firstMonthCol = int(table.headings.size() - months.size());

    host.setStatus(QStringLiteral("Building data array... please wait..."));
    const QueryResult found = EnginePart<TimeSeriesQueries>(context).GetTSR(months, choices.method, choices.formula);
    if (found.isEmpty() || found.rowCount() == 0) {
        ready();
        return build;
    }

    // Table rows by key, in the order met; each stored row with its cell.
    QHash<int, int> monthColumn;
    for (int k = 0; k < months.size(); ++k)
        monthColumn.insert(monthNumber(months.at(k)), k);
    const auto [valueField, flagField] = contentFields(choices.contents);
    QHash<RowKey, int> rowOf;
    QList<RowKey> keys;
    std::vector<Stored> stored(size_t(found.rowCount()));
    for (int q = 0; q < found.rowCount(); ++q) {
        const RowKey key{found.at(Isic, q).toString(), found.at(Code, q).toString(), found.at(EstSN, q).toInt()};
        auto it = rowOf.constFind(key);
        if (it == rowOf.constEnd()) {
            it = rowOf.insert(key, int(keys.size()));
            keys << key;
        }
        Stored& s = stored[size_t(q)];
        s.row = *it;
        s.curr = toDate(found.at(CurrDate, q));
        s.month = s.curr.isValid() ? monthColumn.value(monthNumber(s.curr), -1) : -1;
        s.saved = found.at(ReportDate, q);
        s.level = found.at(Digit, q).toInt();
        s.value = numberOrNull(found.at(valueField, q));
        s.imputed = found.at(flagField, q).toString().compare(QLatin1String("imputed"), Qt::CaseInsensitive) == 0;
        s.description = found.at(Description, q).toString();
    }

    // The stored row that gives each cell, and each row's first stored row.
    const int rowCount = int(keys.size());
    const int monthCount = int(months.size());
    std::vector<int> cellSource(size_t(rowCount) * size_t(monthCount), -1);
    std::vector<int> rowSource(size_t(rowCount), -1);
    for (int q = 0; q < int(stored.size()); ++q) {
        const Stored& s = stored[size_t(q)];
        int& first = rowSource[size_t(s.row)];
        if (first < 0 || comesFirst(s, stored[size_t(first)]))
            first = q;
        if (s.month < 0)
            continue;
        int& source = cellSource[size_t(s.row) * size_t(monthCount) + size_t(s.month)];
        if (source < 0 || comesFirst(s, stored[size_t(source)]))
            source = q;
    }

    // Rows by area and code, then serial number, whatever order the database gave.
    std::vector<int> order(static_cast<size_t>(rowCount));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) {
        const RowKey& ka = keys.at(a);
        const RowKey& kb = keys.at(b);
        if (ka.area != kb.area)
            return byteOrderLess(ka.area, kb.area);
        if (ka.code != kb.code)
            return byteOrderLess(ka.code, kb.code);
        return ka.estSN < kb.estSN;
    });
    for (const int k : order) {
        const RowKey& key = keys.at(k);
        const Stored& first = stored[size_t(rowSource[size_t(k)])];
        QVariantList row{key.estSN};
        if (choices.area)
            row << key.area;
        if (choices.level)
            row << first.level;
        if (choices.code)
            row << key.code;
        if (choices.desc)
            row << first.description;
        for (int m = 0; m < monthCount; ++m)
            row << QVariant();
        table.rows << row;
        table.levels << first.level;
        table.imputed << QBitArray(monthCount);
    }

    host.setCancel(false);
    FillDisplay display(host, monthCount, rowCount);
    for (int m = 0; m < monthCount; ++m) {
        for (int r = 0; r < rowCount; ++r) {
            host.yield();
            if (host.cancelRequested()) {
                build.end = TimeSeriesEnd::Cancelled;
                ready();
                return build;
            }
            const int k = order[size_t(r)];
            display.show(r, months.at(m), keys.at(k).code, keys.at(k).estSN);
            const int source = cellSource[size_t(k) * size_t(monthCount) + size_t(m)];
            if (source < 0)
                continue;
            const Stored& s = stored[size_t(source)];
            table.rows[r][table.firstMonthCol + m] = s.value;
            table.imputed[r].setBit(m, s.imputed);
        }
    }
    build.end = TimeSeriesEnd::Built;
    ready();
    return build;
}
