#include "ui/compile/time_series_rows.h"

#include "engine/queries/time_series.h"
#include "engine/store/engine_context.h"
#include "engine/store/engine_part.h"
#include "engine/store/native_sql.h"
#include "engine/store/query_result.h"
#include "engine/store/stepped_work.h"
#include "shell/months.h"

#include <QElapsedTimer>
#include <QLocale>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <limits>
#include <memory>
#include <numeric>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace {

// Fields of the stored rows as ReadTSR gives them.
enum Field { EstSN = 0, CurrDate, Isic, Digit, Code, Description, Value, ValueFlag, ReportDate };

// A table row's key: its area's and code's numbers (see TextNumbers) and its serial number.
struct RowKey {
    int area = 0;
    int code = 0;
    int estSN = 0;
};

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
    int description = -1;  // its number among the descriptions; -1 for Null
};

// Looks texts up by their bytes, without a copy.
struct BytesHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};
template <class Value>
using ByText = std::unordered_map<std::string, Value, BytesHash, std::equal_to<>>;

// The distinct texts of one field, numbered as they come; a Null reads as an empty text.
class TextNumbers {
public:
    int number(const NativeRow& row, int field) {
        const std::string_view text = row.text(field);
        if (last_ >= 0 && text == bytes_[size_t(last_)])
            return last_;
        auto it = numbers_.find(text);
        if (it == numbers_.end()) {
            it = numbers_.emplace(std::string(text), int(bytes_.size())).first;
            bytes_.push_back(it->first);
            texts_.push_back(row.toString(field));
        }
        return last_ = it->second;
    }
    const QString& text(int number) const { return texts_[size_t(number)]; }
    std::string_view bytes(int number) const { return bytes_[size_t(number)]; }
    // Each number's place in the order of the texts' bytes (UTF-8: the code points').
    std::vector<int> ranks() const {
        std::vector<int> byBytes(bytes_.size());
        std::iota(byBytes.begin(), byBytes.end(), 0);
        std::sort(byBytes.begin(), byBytes.end(),
                  [this](int a, int b) { return bytes_[size_t(a)] < bytes_[size_t(b)]; });
        std::vector<int> rank(bytes_.size());
        for (size_t i = 0; i < byBytes.size(); ++i)
            rank[size_t(byBytes[i])] = int(i);
        return rank;
    }

private:
    ByText<int> numbers_;
    std::vector<std::string_view> bytes_;  // the map's own keys, which stay where they are
    std::vector<QString> texts_;
    int last_ = -1;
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
    struct Known {
        ByText<qint64> values;
        const std::pair<const std::string, qint64>* last = nullptr;
    };

    template <class Read>
    static qint64 lookUp(Known& known, const NativeRow& row, int field, Read read) {
        if (row.isNull(field))
            return kMissing;
        const std::string_view text = row.text(field);
        if (known.last && known.last->first == text)
            return known.last->second;
        auto it = known.values.find(text);
        if (it == known.values.end())
            it = known.values.emplace(std::string(text), read(QVariant(row.toString(field)))).first;
        known.last = &*it;
        return it->second;
    }

    Known days_;
    Known times_;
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

constexpr int kReadShownAfterMs = 1000;  // a read that takes longer shows the progress window
constexpr long long kFillTurns = 4096;   // the fill turns the event loop about this often

// The progress window of a build: opened during the read of the stored rows once that
// takes a while, then following the fill. The status line and progress bar follow the
// fill at a pace the screen can take.
class BuildDisplay {
public:
    explicit BuildDisplay(EngineHost& host) : host_(host) { clock_.start(); }

    void reading() {
        if (progress_ || clock_.elapsed() < kReadShownAfterMs)
            return;
        progress_ = host_.openProgress(caption(), QStringLiteral("Building data array... please wait..."));
        progress_->setRange(0, 0);
    }

    void startFill(int months, int rows) {
        months_ = months;
        rows_ = rows;
        filling_ = false;
    }

    void show(int row, const QDate& month, const QString& code, int id) {
        if (!filling_) {
            filling_ = true;
            const QString text = QStringLiteral("Building time series report for %1 period(s), each has "
                                                "%2 records, please wait...")
                                     .arg(months_)
                                     .arg(rows_);
            if (progress_)
                progress_->setText(text);
            else
                progress_ = host_.openProgress(caption(), text);
            progress_->setRange(0, rows_ - 1);
        } else if (row != 0 && clock_.elapsed() < 40) {
            return;
        }
        clock_.start();
        progress_->setValue(row);
        host_.setStatus(QStringLiteral("Building - Period: ") + QLocale().toString(month, QLocale::ShortFormat) +
                        QStringLiteral("; Product Code: ") + code + QStringLiteral("; Outlet: ") + QString::number(id));
    }

private:
    static QString caption() { return QStringLiteral("Generating time series report"); }

    EngineHost& host_;
    int months_ = 0;
    int rows_ = 0;
    bool filling_ = false;
    std::unique_ptr<ProgressSink> progress_;
    QElapsedTimer clock_;
};

// The cells of the table's rows, month by month (kNoDay where no stored row gives one),
// in blocks that stay where they are as a national table grows.
class CellBlocks {
public:
    explicit CellBlocks(int months) : months_(size_t(months)) {}

    void addRow() {
        if (rows_ % kRowsPerBlock == 0) {
            Candidate none;
            none.curr = kNoDay;
            blocks_.push_back(std::make_unique<Candidate[]>(kRowsPerBlock * months_));
            std::fill_n(blocks_.back().get(), kRowsPerBlock * months_, none);
        }
        ++rows_;
    }
    Candidate& at(size_t row, int month) {
        return blocks_[row / kRowsPerBlock][(row % kRowsPerBlock) * months_ + size_t(month)];
    }
    const Candidate& at(size_t row, int month) const {
        return blocks_[row / kRowsPerBlock][(row % kRowsPerBlock) * months_ + size_t(month)];
    }

private:
    static constexpr size_t kRowsPerBlock = 4096;
    const size_t months_;
    size_t rows_ = 0;
    std::vector<std::unique_ptr<Candidate[]>> blocks_;
};

// The stored rows as they are read, each gone to its table row and cell at once: the
// cells and the rows keep the stored row that gives them so far. Works on the reading
// thread; the table rows are made there too, once the read is done.
class StoredRows {
public:
    explicit StoredRows(const QList<QDate>& months) : monthCount_(int(months.size())), cells_(monthCount_) {
        for (int k = 0; k < monthCount_; ++k)
            monthColumn_.emplace(monthNumber(months.at(k)), k);
    }

    void take(const NativeRow& found) {
        const int estSN = int(found.toInt(EstSN));
        bool added = false;
        size_t row = next_;
        if (!isRow(row, found, estSN)) {
            const int area = areas_.number(found, Isic);
            const int code = codes_.number(found, Code);
            const quint64 group = quint64(groupOf_.try_emplace(pack(area, code), int(groupOf_.size())).first->second);
            const auto it = rowOf_.try_emplace((group << 32) | quint32(estSN), int(keys_.size()));
            row = size_t(it.first->second);
            added = it.second;
            if (added)
                keys_.push_back({area, code, estSN});
        }
        next_ = row + 1;
        Candidate c;
        c.curr = dates_.day(found, CurrDate);
        c.saved = dates_.time(found, ReportDate);
        c.level = qint16(found.toInt(Digit));
        c.hasValue = !found.isNull(Value);
        c.value = c.hasValue ? found.toDouble(Value) : 0;
        c.imputed = isImputedFlag(found.text(ValueFlag));
        if (added) {
            sources_.push_back({c, descriptionOf(found)});
            cells_.addRow();
        } else if (RowSource& source = sources_[row]; comesFirst(c, source.first)) {
            source = {c, descriptionOf(found)};
        }
        if (c.curr == kNoDay)
            return;
        const int month = columnOf(c.curr);
        if (month < 0)
            return;
        Candidate& cell = cells_.at(row, month);
        if (cell.curr == kNoDay || comesFirst(c, cell))
            cell = c;
    }

    // The table rows by area and code (by their bytes), then serial number, whatever
    // order the database gave, their month cells empty.
    void makeRows(const TimeSeriesChoices& choices, TimeSeriesTable& table) {
        // What found the rows goes before the table's rows are made in its place.
        rowOf_ = {};
        groupOf_ = {};
        const std::vector<int> areaRank = areas_.ranks();
        const std::vector<int> codeRank = codes_.ranks();
        order_.resize(keys_.size());
        std::iota(order_.begin(), order_.end(), 0);
        std::sort(order_.begin(), order_.end(), [&](int a, int b) {
            const RowKey& ka = keys_[size_t(a)];
            const RowKey& kb = keys_[size_t(b)];
            const auto rankOf = [&](const RowKey& k) {
                return std::tuple(areaRank[size_t(k.area)], codeRank[size_t(k.code)], k.estSN);
            };
            return rankOf(ka) < rankOf(kb);
        });
        table.rows.reserve(qsizetype(order_.size()));
        table.levels.reserve(qsizetype(order_.size()));
        table.imputed.reserve(qsizetype(order_.size()));
        const QBitArray noneImputed(monthCount_);  // shared until a row has an imputed value
        for (const int k : order_) {
            const RowKey& key = keys_[size_t(k)];
            const RowSource& first = sources_[size_t(k)];
            QVariantList row;
            row.reserve(table.firstMonthCol + monthCount_);
            row << key.estSN;
            if (choices.area)
                row << areas_.text(key.area);
            if (choices.level)
                row << int(first.first.level);
            if (choices.code)
                row << codes_.text(key.code);
            if (choices.desc)
                row << (first.description < 0 ? QString() : descriptions_.text(first.description));
            for (int m = 0; m < monthCount_; ++m)
                row << QVariant();
            table.rows << row;
            table.levels << int(first.first.level);
            table.imputed << noneImputed;
        }
        sources_ = {};
    }

    int rows() const { return int(order_.size()); }
    // Of the table row r (in the table's order).
    const Candidate& cell(int r, int month) const { return cells_.at(size_t(order_[size_t(r)]), month); }
    const QString& code(int r) const { return codes_.text(keys_[size_t(order_[size_t(r)])].code); }
    int estSN(int r) const { return keys_[size_t(order_[size_t(r)])].estSN; }

private:
    // A national table has a few hundred descriptions: each is made a text once.
    int descriptionOf(const NativeRow& found) {
        return found.isNull(Description) ? -1 : descriptions_.number(found, Description);
    }

    static quint64 pack(int high, int low) { return (quint64(quint32(high)) << 32) | quint32(low); }

    // Each month's rows come in the order of the month before: the row after the last one
    // found is tried before the keys' tables.
    bool isRow(size_t row, const NativeRow& found, int estSN) const {
        if (row >= keys_.size())
            return false;
        const RowKey& key = keys_[row];
        return key.estSN == estSN && codes_.bytes(key.code) == found.text(Code) &&
               areas_.bytes(key.area) == found.text(Isic);
    }

    int columnOf(qint32 day) {
        if (day != lastDay_) {
            const auto it = monthColumn_.find(monthNumber(QDate::fromJulianDay(day)));
            lastDay_ = day;
            lastColumn_ = it == monthColumn_.end() ? -1 : it->second;
        }
        return lastColumn_;
    }

    const int monthCount_;
    std::unordered_map<int, int> monthColumn_;
    qint32 lastDay_ = kNoDay;
    int lastColumn_ = -1;
    TextNumbers areas_;
    TextNumbers codes_;
    TextNumbers descriptions_;
    std::unordered_map<quint64, int> groupOf_;  // area and code numbers: their group's number
    std::unordered_map<quint64, int> rowOf_;    // group and serial number: the row
    std::vector<RowKey> keys_;
    size_t next_ = 0;
    std::vector<RowSource> sources_;
    CellBlocks cells_;
    DateTexts dates_;
    std::vector<int> order_;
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
    host.setCancel(false);
    const int monthCount = int(months.size());
    StoredRows stored(months);
    BuildDisplay display(host);
    const int storedRows = EnginePart<TimeSeriesQueries>(context).ReadTSR(
        months, choices.method, choices.formula, choices.contents,
        [&stored](const NativeRow& found) { stored.take(found); }, [&] { stored.makeRows(choices, table); },
        [&] {
            display.reading();
            return host.cancelRequested();
        });
    if (storedRows < 0) {
        build.end = TimeSeriesEnd::Cancelled;
        ready();
        return build;
    }
    if (storedRows == 0) {
        ready();
        return build;
    }

    // The cells need no database: filled beside the event loop, which turns at every cell
    // of a small table and about kFillTurns times in all of a large one; the display
    // follows the cell reached and Cancel is tested at each turn.
    const int rowCount = stored.rows();
    const long long cells = qint64(rowCount) * monthCount;
    const int batch = int(std::clamp(cells / kFillTurns, 1LL, qint64(std::numeric_limits<int>::max())));
    std::atomic<long long> reached{0};
    long long shown = 0;  // cells the display went through, a batch a turn
    display.startFill(monthCount, rowCount);
    const bool filled = whileStepping(
        host, batch,
        [&](WorkSteps& steps) {
            for (long long cell = 0; cell < cells && !steps.stopped(); ++cell) {
                const int m = int(cell / rowCount);
                const int r = int(cell % rowCount);
                reached.store(cell, std::memory_order_relaxed);
                const Candidate& found = stored.cell(r, m);
                if (found.curr != kNoDay) {
                    if (found.hasValue)
                        table.rows[r][table.firstMonthCol + m] = found.value;
                    if (found.imputed)
                        table.imputed[r].setBit(m);
                }
                steps.step();
            }
        },
        [&] {
            shown = std::min(shown + batch, reached.load(std::memory_order_relaxed) + 1);
            const long long cell = shown - 1;
            const int r = int(cell % rowCount);
            display.show(r, months.at(int(cell / rowCount)), stored.code(r), stored.estSN(r));
            return host.cancelRequested();
        });
    if (!filled) {
        build.end = TimeSeriesEnd::Cancelled;
        ready();
        return build;
    }
    build.end = TimeSeriesEnd::Built;
    ready();
    return build;
}
