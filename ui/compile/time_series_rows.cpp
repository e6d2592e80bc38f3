#include "ui/compile/time_series_rows.h"

#include "engine/queries/time_series.h"
#include "engine/store/engine_context.h"
#include "engine/store/engine_part.h"
#include "engine/store/native_sql.h"
#include "engine/store/query_result.h"
#include "engine/store/sql_dialect.h"
#include "shell/months.h"

#include <QElapsedTimer>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <cctype>
#include <limits>
#include <memory>
#include <numeric>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Fields of the stored rows as ReadTSR gives them.
enum Field {
    EstSN = 0,
    CurrDate,
    Isic,
    Digit,
    Code,
    Description,
    Stpr,
    StprFlag,
    Index,
    IndexFlag,
    Weight,
    WeightFlag,
    ReportDate
};

struct RowKey {
    QString area;
    QString code;
    int estSN = 0;
    bool operator==(const RowKey& other) const = default;
};

size_t qHash(const RowKey& key, size_t seed = 0) { return qHashMulti(seed, key.area, key.code, key.estSN); }

// A stored row as a cell (or a table row) keeps it: what decides between two of them,
// packed, and its flag. A missing date or time counts as the latest.
struct Candidate {
    qint64 saved = 0;  // the save's time, in milliseconds
    double value = 0;
    qint32 curr = 0;  // the month date's day number
    qint16 level = 0;
    bool hasValue = false;
    bool imputed = false;
};

constexpr qint64 kMissing = std::numeric_limits<qint64>::max();
constexpr qint32 kNoDay = std::numeric_limits<qint32>::max();  // also: a cell no row gives

// The order that decides which of two stored rows gives a cell (and a row's level and
// description): the earlier month date, the earlier save, the lower level, the lower
// value; a missing date or value comes last.
bool comesFirst(const Candidate& a, const Candidate& b) {
    if (a.curr != b.curr)
        return a.curr < b.curr;
    if (a.saved != b.saved)
        return a.saved < b.saved;
    if (a.level != b.level)
        return a.level < b.level;
    if (a.hasValue != b.hasValue)
        return a.hasValue;
    return a.hasValue && a.value < b.value;
}

// A table row's first stored row so far.
struct RowSource {
    Candidate first;
    QString description;
};

// Dates and times as the rows give them, read once per distinct text (a compilation
// stores one save time and one month for all its rows).
class DateTexts {
public:
    qint32 day(const NativeRow& row, int field) {
        const qint64 day = lookUp(days_, row, field, [](const QVariant& v) {
            const QDate d = toDate(v);
            return d.isValid() ? d.toJulianDay() : kMissing;
        });
        return day == kMissing ? kNoDay : qint32(day);
    }
    qint64 time(const NativeRow& row, int field) {
        return lookUp(times_, row, field, [](const QVariant& v) {
            const QDateTime t = toDateTime(v);
            return t.isValid() ? t.toMSecsSinceEpoch() : kMissing;
        });
    }

private:
    template <class Read>
    static qint64 lookUp(std::unordered_map<std::string, qint64>& known, const NativeRow& row, int field, Read read) {
        if (row.isNull(field))
            return kMissing;
        const std::string_view text = row.text(field);
        auto it = known.find(std::string(text));
        if (it == known.end())
            it = known.emplace(std::string(text), read(QVariant(row.toString(field)))).first;
        return it->second;
    }

    std::unordered_map<std::string, qint64> days_;
    std::unordered_map<std::string, qint64> times_;
};

bool isImputedFlag(std::string_view flag) {
    static constexpr std::string_view imputed = "imputed";
    if (flag.size() != imputed.size())
        return false;
    for (size_t i = 0; i < flag.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(flag[i])) != imputed[i])
            return false;
    return true;
}

int monthNumber(const QDate& date) { return date.year() * 12 + date.month() - 1; }

std::pair<int, int> contentFields(SeriesContents contents) {
    switch (contents) {
    case SeriesContents::ShortTermRelative: return {Stpr, StprFlag};
    case SeriesContents::UpdatedWeight: return {Weight, WeightFlag};
    case SeriesContents::Index: break;
    }
    return {Index, IndexFlag};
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
    // Each stored row goes to its cell as it is read: the cells and the rows keep the
    // stored row that gives them so far.
    QHash<int, int> monthColumn;
    for (int k = 0; k < months.size(); ++k)
        monthColumn.insert(monthNumber(months.at(k)), k);
    const int monthCount = int(months.size());
    const std::pair<int, int> fields = contentFields(choices.contents);
    const int valueField = fields.first;
    const int flagField = fields.second;
    QHash<RowKey, int> rowOf;
    QList<RowKey> keys;
    std::vector<RowSource> rowSources;
    std::vector<Candidate> cells;  // per row, month by month; kNoDay where none
    DateTexts dates;
    const int storedRows = EnginePart<TimeSeriesQueries>(context).ReadTSR(
        months, choices.method, choices.formula, [&](const NativeRow& found) {
            RowKey key{found.toString(Isic), found.toString(Code), int(found.toInt(EstSN))};
            auto it = rowOf.constFind(key);
            Candidate c;
            c.curr = dates.day(found, CurrDate);
            c.saved = dates.time(found, ReportDate);
            c.level = qint16(found.toInt(Digit));
            c.hasValue = !found.isNull(valueField);
            c.value = c.hasValue ? found.toDouble(valueField) : 0;
            c.imputed = isImputedFlag(found.text(flagField));
            if (it == rowOf.constEnd()) {
                it = rowOf.insert(key, int(keys.size()));
                keys << std::move(key);
                rowSources.push_back({c, found.toString(Description)});
                Candidate none;
                none.curr = kNoDay;
                cells.resize(cells.size() + size_t(monthCount), none);
            } else if (RowSource& row = rowSources[size_t(*it)]; comesFirst(c, row.first)) {
                row = {c, found.toString(Description)};
            }
            if (c.curr == kNoDay)
                return;
            const int month = monthColumn.value(monthNumber(QDate::fromJulianDay(c.curr)), -1);
            if (month < 0)
                return;
            Candidate& cell = cells[size_t(*it) * size_t(monthCount) + size_t(month)];
            if (cell.curr == kNoDay || comesFirst(c, cell))
                cell = c;
        });
    // The screens had their turn at every row read.
    for (int q = 0; q < storedRows; ++q)
        host.yield();
    if (storedRows == 0) {
        ready();
        return build;
    }

    // Rows by area and code, then serial number, whatever order the database gave.
    const int rowCount = int(keys.size());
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
    table.rows.reserve(rowCount);
    table.levels.reserve(rowCount);
    table.imputed.reserve(rowCount);
    for (const int k : order) {
        const RowKey& key = keys.at(k);
        const RowSource& first = rowSources[size_t(k)];
        QVariantList row;
        row.reserve(table.firstMonthCol + monthCount);
        row << key.estSN;
        if (choices.area)
            row << key.area;
        if (choices.level)
            row << int(first.first.level);
        if (choices.code)
            row << key.code;
        if (choices.desc)
            row << first.description;
        for (int m = 0; m < monthCount; ++m)
            row << QVariant();
        table.rows << row;
        table.levels << int(first.first.level);
        table.imputed << QBitArray(monthCount);
    }
    rowSources = {};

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
            const Candidate& cell = cells[size_t(k) * size_t(monthCount) + size_t(m)];
            if (cell.curr == kNoDay)
                continue;
            if (cell.hasValue)
                table.rows[r][table.firstMonthCol + m] = cell.value;
            table.imputed[r].setBit(m, cell.imputed);
        }
    }
    build.end = TimeSeriesEnd::Built;
    ready();
    return build;
}
