#pragma once

#include "engine/store/changed_since_read.h"
#include "engine/store/price_store.h"
#include "engine/store/query_result.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <array>
#include <optional>
#include <vector>

class EngineHost;
class TimeSeriesQueries;

// The cross-outlet price comparison of one variety in one calendar year
// (modZORVMain.LoadPriceComparison, HighlightComparison, frmPriceComparison's Save):
// one row per outlet, one column per month, what each cell came from, the rises beyond
// a threshold, and what Save writes.

// How the highlighting leaves a month cell.
enum class ChangeMark {
    NotTested,  // it or the month before holds "n.a", nothing, 0 or no number: its look stays
    Rise,       // a rise at or above the threshold: red bold text on yellow
    Plain,      // black, not bold, on white
};

// The threshold box's text as a fraction: nothing for an empty box (Enter does nothing
// then), 0 for a text that is no number, else the number divided by 100.
std::optional<double> readThreshold(const QString& boxText);

// What a save of the comparison writes: the cells its user changed, each with what the
// window read of its record (checked before it is written over), and the rows those
// changes add where nothing is stored (a month without a price, an outlet's placeholder).
struct ComparisonWrites {
    QList<PriceObservation> prices;
    QList<RecordWrite> checked;  // by index of prices
    QList<PriceObservation> gaps;
};

// The comparison table behind one window. Its cells are addressed as the table's: row 0
// the headings, rows 1 to outletCount() the outlets; field 0 EstSN, 1 the outlet name,
// 2 to 13 January to December. The grid shows table (row, field) at (row + 1, field + 1)
// under a row of column letters and beside a column of row numbers.
class ComparisonSheet {
public:
    static constexpr int kFirstMonthField = 2;
    static constexpr int kFieldCount = 14;

    // Builds the table from GetPriceForComparison's rows (by outlet, then date): a month
    // shows its price rounded to two decimals (a half to the even digit), the later row of
    // a month replacing the earlier, or "n.a"; a month with any row flagged "Imputed" keeps
    // the imputed mark.
    ComparisonSheet(const QueryResult& rows, const QString& code, const QString& desc, int year);

    // Reads the prices of the code in the year; nothing when there is none.
    static std::optional<ComparisonSheet> load(const TimeSeriesQueries& engine, const QString& code,
                                               const QString& desc, int year);
    // "No price quotations for any outlet for <year>! "
    static QString noPricesMessage(int year);

    const QString& code() const { return code_; }
    const QString& desc() const { return desc_; }
    int year() const { return year_; }
    int outletCount() const { return int(outlets_.size()); }

    QString text(int row, int field) const;
    // The texts of every table row, the grid's content below its letters.
    QList<QVariantList> gridRows() const;
    bool imputed(int outletRow, int month) const;  // month 0 January to 11 December

    // The user changed a cell (any cell of the table): it is edited until a save writes it.
    // A cell outside the table is passed over.
    void edit(int row, int field, const QString& text);
    bool isEdited(int row, int field) const;
    // Unsaved changes: some edited cell is not written yet.
    bool dirty() const { return !edited_.isEmpty(); }

    // The highlighting of every outlet row's twelve months against a threshold fraction
    // (0.2 for 20 %): only rises count, from February on, each month against the one before.
    std::vector<std::array<ChangeMark, 12>> highlight(double threshold) const;

    // What a save writes. An edited month cell updates the row it was loaded from, at
    // that row's date, or is written on the first of its month when it showed "n.a"; its
    // flag is "Imputed" when the month carries the imputed mark, else "Actual"; "n.a" and
    // an emptied cell store 0. A cell edited back to what was read, and an unedited
    // price, write nothing. In an outlet row with a price its user changed, an unedited
    // "n.a" adds 0 "Actual" on the first of the month and the row its placeholder
    // (1 January 1900, 0, no flag), each only where the outlet has no price in that month
    // when the save writes; an outlet row without such a change writes nothing.
    // A cell that cannot be read (an outlet number, a month heading, a price), or a price
    // below 0, refuses the whole save: the refusal names the cell and nothing is written. Returns the refusal,
    // empty when the writes are made.
    QString writes(ComparisonWrites& out) const;
    // Writes them in one transaction with a progress display: all or nothing. The records
    // checked changed since they were read are refused (ErrorNumber::ChangedSinceRead);
    // a database failure is raised. Saved, no cell is edited any more.
    void save(const PriceStore& store, EngineHost& host, const ComparisonWrites& writes);

    // The grid's name of a table cell: its column letter and row number ("C2").
    static QString cellName(int row, int field);
    // Why a price typed into a month cell of an outlet row is refused: one below 0, in
    // the words of every refused price; empty for anything else.
    static QString priceBelowZero(int row, int field, const QString& text);

private:
    struct Cell {
        QString text;
        QDate source;       // the date of the stored row the cell shows; invalid for "n.a"
        QVariantList read;  // that row's price and flag as read
        bool imputed = false;
    };
    struct Outlet {
        QVariant estSN;  // as loaded
        QString estSNText, name;
        std::array<Cell, 12> months;
    };
    static qint64 key(int row, int field) { return qint64(row) * kFieldCount + field; }

    QString code_, desc_;
    int year_ = 0;
    QStringList headings_;  // the heading row's fourteen texts
    std::vector<Outlet> outlets_;
    QSet<qint64> edited_;
};
