/*
 * Holds an editable table of one variety's prices by outlet and month, marks rises from month to
 * month, and turns the user's edits into price records to store. The constructor fills the table
 * from query rows; edit then changes only a cell's text and notes its position, while the stored
 * row's date and values stay beside it. The method writes reads the texts back, checks them and
 * collects the records, and save hands these to the store and clears the noted edits. Call save
 * only with what writes produced when it returned no refusal.
 */
#include "engine/validation/price_comparison.h"

#include "engine/queries/query_support.h"
#include "engine/queries/time_series.h"
#include "engine/store/below_zero.h"
#include "engine/store/cell_value.h"
#include "engine/store/engine_host.h"

#include <QLocale>

namespace {

// Fields of GetPriceForComparison.
enum { FEstSN = 0, FEstName = 1, FDate = 4, FValue = 5, FFlag = 6 };

// These names both build the headings and read them back, so the two directions agree whatever the
// system's language.
const char* const kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const QString kNotAvailable = QStringLiteral("n.a");
const QDate kPlaceholderDate(1900, 1, 1);
// Room for the binary error of a quotient: 12 / 10 - 1 is a hair below 0.2.
constexpr double kChangeTolerance = 1e-9;

// The month counts from 0: 2 and 2003 give "Mar-2003".
QString monthHeading(int month, int year) {
    return QString::fromLatin1(kMonthNames[month]) + u'-' + QString::number(year);
}

// "Mar-2003" as the first of its month.
std::optional<QDate> readMonthHeading(const QString& text) {
    // Case is ignored but the form is strict: "mar-2003" is read, while "March-2003" and "Mar-03"
    // are refused.
    const QStringList parts = text.trimmed().split(u'-');
    if (parts.size() != 2 || parts[1].size() != 4)
        return std::nullopt;
    const std::optional<int> year = wholeNumber(parts[1]);
    for (int m = 0; m < 12; ++m)
        if (year && *year >= 1 && parts[0].compare(QLatin1String(kMonthNames[m]), Qt::CaseInsensitive) == 0)
            return QDate(*year, m + 1, 1);
    return std::nullopt;
}

QString priceText(const QVariant& value) {
    if (value.isNull())
        return {};
    // Trailing zeros are dropped after rounding, so 12.50 shows as "12.5". A null price gave an
    // empty text above, not "n.a".
    return QString::number(roundHalfEven(value, 2).toDouble(), 'f', QLocale::FloatingPointShortest);
}

bool isNotAvailable(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() || t == kNotAvailable;
}

// A month cell's price for the highlighting: nothing for "n.a", an empty cell, 0 or a
// text that is no number.
std::optional<double> comparedPrice(const QString& text) {
    if (isNotAvailable(text))
        return std::nullopt;
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // A 0 is left out because the price of the earlier month is the divisor in highlight.
    return ok && v != 0 ? std::optional<double>(v) : std::nullopt;
}

}  // namespace

std::optional<double> readThreshold(const QString& boxText) {
    // Tested before trimming, so a box holding only blanks is not empty and reads as 0.
    if (boxText.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double percent = boxText.trimmed().toDouble(&ok);
    // "20" gives 0.2. A threshold of 0 makes highlight mark unchanged prices as well as rises.
    return ok ? percent / 100.0 : 0.0;
}

ComparisonSheet::ComparisonSheet(const QueryResult& rows, const QString& code, const QString& desc, int year)
    : code_(code), desc_(desc), year_(year) {
    headings_ << QStringLiteral("Code") << QStringLiteral("Name");
    for (int m = 0; m < 12; ++m)
        headings_ << monthHeading(m, year);
    qlonglong last = 0;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QVariant& estSN = rows.cell(r, FEstSN);
        // A row is compared only with the one before it, so an outlet's rows must arrive together
        // or it would get several table rows. The empty test is needed for a first outlet numbered
        // 0, which would equal the starting value.
        if (outlets_.empty() || estSN.toLongLong() != last) {
            last = estSN.toLongLong();
            Outlet outlet{estSN, estSN.toString(), rows.cell(r, FEstName).toString(), {}};
            for (Cell& cell : outlet.months)
                cell.text = kNotAvailable;
            outlets_.push_back(std::move(outlet));
        }
        // The outlet is already in the table at this point, so one whose rows all fall in other
        // years still shows twelve "n.a" cells. An invalid date has year 0 and is passed over too,
        // before its month could serve as an index.
        const QDate date = toDate(rows.cell(r, FDate));
        if (date.year() != year)
            continue;
        Cell& cell = outlets_.back().months[size_t(date.month() - 1)];
        // Text, date and read values must come from the same stored row, since writes uses the
        // date and read values to address and check that record. The value is kept unrounded for
        // this. The imputed mark is only ever set: an imputed row of 5 March followed by an actual
        // one of 20 March shows the later price, still marked.
        cell.text = priceText(rows.cell(r, FValue));
        cell.source = date;
        cell.read = {rows.cell(r, FValue), rows.cell(r, FFlag)};
        if (rows.cell(r, FFlag).toString() == QLatin1String("Imputed"))
            cell.imputed = true;
    }
}

std::optional<ComparisonSheet> ComparisonSheet::load(const TimeSeriesQueries& engine, const QString& code,
                                                     const QString& desc, int year) {
    const QueryResult rows = engine.GetPriceForComparison(code, QString::number(year));
    if (rows.isEmpty())
        return std::nullopt;
    return ComparisonSheet(rows, code, desc, year);
}

QString ComparisonSheet::noPricesMessage(int year) {
    return QStringLiteral("No price quotations for any outlet for ") + QString::number(year) + QStringLiteral("! ");
}

QString ComparisonSheet::text(int row, int field) const {
    if (row == 0)
        return headings_.value(field);
    // Table row 1 is the first outlet. A row or month beyond the table raises an exception here,
    // whereas an unknown heading field gives an empty text.
    const Outlet& o = outlets_.at(size_t(row - 1));
    if (field == 0)
        return o.estSNText;
    if (field == 1)
        return o.name;
    return o.months.at(size_t(field - kFirstMonthField)).text;
}

QList<QVariantList> ComparisonSheet::gridRows() const {
    QList<QVariantList> out;
    // The bound is inclusive because row 0 holds the headings and the outlets start at row 1.
    for (int r = 0; r <= outletCount(); ++r) {
        QVariantList row;
        for (int f = 0; f < kFieldCount; ++f)
            row << text(r, f);
        out << row;
    }
    return out;
}

bool ComparisonSheet::imputed(int outletRow, int month) const {
    return outlets_.at(size_t(outletRow - 1)).months.at(size_t(month)).imputed;
}

void ComparisonSheet::edit(int row, int field, const QString& text) {
    if (row < 0 || row > outletCount() || field < 0 || field >= kFieldCount)
        return;
    if (row == 0) {
        headings_[field] = text;
    } else {
        Outlet& o = outlets_.at(size_t(row - 1));
        if (field == 0)
            o.estSNText = text;
        else if (field == 1)
            o.name = text;
        else
            o.months.at(size_t(field - kFirstMonthField)).text = text;
    }
    // The cell counts as edited even if the new text equals the old one; writes later drops a
    // price that matches what was read.
    edited_.insert(key(row, field));
}

bool ComparisonSheet::isEdited(int row, int field) const { return edited_.contains(key(row, field)); }

std::vector<std::array<ChangeMark, 12>> ComparisonSheet::highlight(double threshold) const {
    std::vector<std::array<ChangeMark, 12>> marks(outlets_.size());
    for (size_t r = 0; r < outlets_.size(); ++r) {
        marks[r].fill(ChangeMark::NotTested);
        // January has no earlier month in the table, so it stays untested.
        for (int m = 1; m < 12; ++m) {
            const auto before = comparedPrice(outlets_[r].months[size_t(m - 1)].text);
            const auto now = comparedPrice(outlets_[r].months[size_t(m)].text);
            if (!before || !now)
                continue;
            // From 10 to 12 the computed change falls just short of 0.2; the tolerance lets it
            // still count as a rise at a 20 % threshold.
            const double change = *now / *before - 1;
            marks[r][size_t(m)] = change >= threshold - kChangeTolerance ? ChangeMark::Rise : ChangeMark::Plain;
        }
    }
    return marks;
}

// One letter is enough, as the last field, 13, is column N. Table row 0 is named row 1.
QString ComparisonSheet::cellName(int row, int field) { return QChar(u'A' + field) + QString::number(row + 1); }

QString ComparisonSheet::priceBelowZero(int row, int field, const QString& text) {
    if (row < 1 || field < kFirstMonthField || field >= kFieldCount || isNotAvailable(text))
        return {};
    bool ok = false;
    const double price = text.trimmed().toDouble(&ok);
    // A text that is no number gives no refusal here, because writes reports it in its own words.
    // A price of 0 is accepted.
    if (!ok || price >= 0)
        return {};
    return BelowZero::priceWords(QStringLiteral("The price in cell %1").arg(cellName(row, field)), price);
}

QString ComparisonSheet::writes(ComparisonWrites& out) const {
    // Results are added row by row, so after a refusal out may hold the records of earlier outlets
    // and must not be saved.
    out = {};
    std::array<QDate, 12> months;
    for (int m = 0; m < 12; ++m) {
        const int field = kFirstMonthField + m;
        // The months come from the headings as they now read, not from the sheet's year: changing
        // "Mar-2003" to "Mar-2002" sends that column's edited prices to March 2002. All twelve
        // must be readable, even those of unedited columns.
        const auto month = readMonthHeading(headings_.at(field));
        if (!month)
            return QStringLiteral("The month heading in cell %1, \"%2\", is not a month such as %3. Nothing was saved.")
                .arg(cellName(0, field), headings_.at(field), monthHeading(m, year_));
        months[size_t(m)] = *month;
    }
    for (int row = 1; row <= outletCount(); ++row) {
        const Outlet& o = outlets_[size_t(row - 1)];
        // Each outlet number is checked before its row is known to have changes, so an unreadable
        // one refuses the save even in an untouched row.
        const std::optional<int> estSN = wholeNumber(o.estSNText);
        if (!estSN)
            return QStringLiteral("The outlet number in cell %1, \"%2\", is not a whole number. Nothing was saved.")
                .arg(cellName(row, 0), o.estSNText);
        const bool sameOutlet = o.estSN.toLongLong() == *estSN;
        const qsizetype changedBefore = out.prices.size();
        // Gaps are held back per outlet and join the result only once one of its prices is really
        // to be written.
        QList<PriceObservation> gaps;
        for (int m = 0; m < 12; ++m) {
            const int field = kFirstMonthField + m;
            const Cell& cell = o.months[size_t(m)];
            const QDate month = months[size_t(m)];
            if (!isEdited(row, field)) {
                if (!cell.source.isValid())
                    gaps.append({code_, *estSN, month, 0.0, QStringLiteral("Actual")});
                continue;
            }
            // "n.a" and an emptied cell skip the checks below and keep this 0.
            double price = 0;
            if (!isNotAvailable(cell.text)) {
                bool ok = false;
                price = cell.text.trimmed().toDouble(&ok);
                if (!ok)
                    return QStringLiteral("The price in cell %1, \"%2\", is not a number. Nothing was saved.")
                        .arg(cellName(row, field), cell.text);
                if (const QString refusal = priceBelowZero(row, field, cell.text); !refusal.isEmpty())
                    return refusal + QStringLiteral(" Nothing was saved.");
            }
            // The row the cell was loaded from, while the cell still addresses its
            // outlet and month; else the first of the month, where none was read.
            const bool ownRow = cell.source.isValid() && sameOutlet && cell.source.year() == month.year() &&
                                cell.source.month() == month.month();
            // A cell loaded from 15 March 2003 keeps that date while its heading and outlet number
            // still fit. If the heading becomes "Apr-2003", the price goes to 1 April as a new
            // record with nothing read before, and the March row is left alone.
            const QDate date = ownRow ? cell.source : month;
            const QString flag = cell.imputed ? QStringLiteral("Imputed") : QStringLiteral("Actual");
            const RecordWrite write =
                priceRecordWrite(*estSN, code_, date, price, flag, ownRow ? std::optional(cell.read) : std::nullopt);
            if (writesWhatWasRead(write))
                continue;
            // Both lists grow together, because a record's check is found by the index of its
            // price.
            out.prices.append({code_, *estSN, date, price, flag});
            out.checked.append(write);
        }
        // An outlet its user changed no price of writes nothing.
        if (out.prices.size() == changedBefore)
            continue;
        // Reached only by outlets with a changed price; edits to a heading, name or outlet number
        // alone write nothing.
        out.gaps += gaps;
        out.gaps.append({code_, *estSN, kPlaceholderDate, 0.0, QString()});
    }
    return {};
}

void ComparisonSheet::save(const PriceStore& store, EngineHost& host, const ComparisonWrites& writes) {
    const auto progress = host.openProgress(QStringLiteral("Saving VAD Price Quotation"),
                                            QStringLiteral("Saving VAD Price Quotation, please wait ..."));
    progress->setRange(0, outletCount() + 1);
    // One transaction: a failure or a kill leaves every price as it was.
    store.SavePrices(writes.prices, writes.checked, writes.gaps);
    progress->setValue(outletCount() + 1);
    // Cleared only once the store has returned: if it raises an error, the cells stay edited and
    // the sheet remains dirty.
    edited_.clear();
}
