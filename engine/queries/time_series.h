#pragma once

#include "engine/store/engine_core.h"

#include <QDate>
#include <QList>
#include <functional>

class NativeRow;

// Which stored value a time series follows, month by month.
enum class SeriesContents { Index, ShortTermRelative, UpdatedWeight };

// Read-only queries behind the time-series report and the cross-outlet price comparison.
class TimeSeriesQueries : public virtual EngineCore {
public:
    // The months of the stored compilations (tblReport.Curr_Date), ascending; an empty
    // list when none is stored.
    QList<QDate> getTSRDates() const;

    // The stored report rows of the given months for one method and formula: EstSN,
    // Curr_Date, Prev_Date, Base_Date, CompileMethod, ImputeFormula, ISIC, Digit, Code,
    // Description, STPR, STPR_Flag, DIZ, PPI_Flag, UpdateWeight, UpdateWeight_Flag,
    // Report_Date, Report_By and one always empty field; distinct rows by report key
    // (ISIC, Code), then month. Empty when none; an empty month list is refused.
    QueryResult GetTSR(const QList<QDate>& arrDates, int compileMethod, int ImputeFormula) const;
    // The stored report rows of the given months for one method and formula, handed one
    // at a time as the database gives them, in no order and duplicates kept, for a
    // table made while they are read (no value held per field): EstSN, Curr_Date, ISIC,
    // Digit, Code, Description, the value contents names and its flag (DIZ and PPI_Flag,
    // STPR and STPR_Flag, or UpdateWeight and UpdateWeight_Flag), Report_Date. They are
    // read on a side connection (SideConnection) in a work of whileStepping while this thread turns the
    // host's event loop (see whileStepping: once per 4,096 rows and once at the end);
    // row and then after run on that thread. turned is asked after each turn: true
    // stops the read (the rows left are passed over, after does not run) and -1 is
    // returned. Where no such connection can be had (a database in memory) the rows are
    // read here, without a turn. Returns the number of rows.
    int ReadTSR(const QList<QDate>& arrDates, int compileMethod, int ImputeFormula, SeriesContents contents,
                const std::function<void(const NativeRow&)>& row, const std::function<void()>& after,
                const std::function<bool()>& turned) const;

    // Every price of one code in one calendar year, in every outlet that has the code:
    // EstSN, EstName, Code, Desc, Date, Value1, Value1_Flag; by outlet, then date.
    // Empty when none (also for a year that is no number).
    QueryResult GetPriceForComparison(const QString& strProdCode, const QString& strYearDate) const;
};
