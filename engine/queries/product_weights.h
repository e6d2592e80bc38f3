#pragma once

#include "engine/store/engine_core.h"

class NativeRow;

#include <QDate>
#include <QList>
#include <QVariantList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// One row of GetProdWtByOutlet, typed: a Null weight has no value.
struct StoredProductWeight {
    int estSN;
    QString code;
    bool isProd;
    std::optional<double> weight;
    QDate date;
};

// One row of GetAllProdWeight by its fields, as stored.
struct ProductWeightRow {
    QVariant Weight, Share, Code;

    static ProductWeightRow read(const QueryResult& rows, int row);
};

// One row of GetProdWtByArea by its fields, as stored.
struct AreaProductWeightRow {
    QVariant EstSN, EstName, EstSICcode, Code, Desc, IsProd, Weight, Share;

    // The rows of a GetProdWtByArea result in its order; none when Empty.
    static QList<AreaProductWeightRow> rowsOf(const QueryResult& rows);
};

// The weight and share of every product and variety of an outlet at a weight date
// (tblProdWeight), and the products that take part in the weight distribution. A weight
// or share below 0 is refused (ErrorNumber::Refused, naming its row) before anything is
// written.
class ProductWeightStore : public virtual EngineCore {
public:
    // Re-seeds the table at one weight date (the text of the setting DefaultWeightDate):
    // empties it and adds an undistributed row for every product and variety of every
    // outlet, all in one transaction. A text that is no date raises error 13 first.
    bool ProdToWeight(const QString& WeightDate) const;

    // One outlet's weights at a date: Weight and Share rounded to 4 decimals, Code;
    // then one spare empty row. Empty when there is none.
    QueryResult GetAllProdWeight(int EstSN, const QDate& iDate) const;

    // Products and varieties of the compiled outlets (status 5) that are not excluded:
    // EstSN, Code, ProdSN, Group, IsProd, Desc, Unit, 0, 0, Excl_imputation,
    // Last_Updated, EstName, EstID, EstSICcode; by outlet, group and code, then one
    // spare empty row. EstSN 0: every outlet.
    QueryResult GetProdListForWeightDist(int EstSN = 0) const;
    // Every outlet's rows of the same, read on a connection of their own beside the event
    // loop (readRowsBeside): no value when the user closed the progress display meanwhile.
    // whileWaiting, when given, runs at every turn.
    std::optional<QueryResult> everyProdForWeightDistBeside(const std::function<void()>& whileWaiting = {}) const;
    // The re-seed of a run that writes every row itself, so that each row is written once
    // instead of seeded and then rewritten. Inside the run's transaction:
    // emptyProdWeightsForRun empties the table and sets a mark; the run then adds its rows
    // and addUndistributedRows the seed's rows it left alone. everyProdAsSeeded gives the
    // rows everyProdWeightTyped would give right after ProdToWeight at date.
    // emptyingWhileReadingProducts empties the same way while every outlet's rows of
    // GetProdListForWeightDist are read on a connection of their own (the emptying writes
    // no table they come from): no value when the user closed the progress display
    // meanwhile, the emptying then stopped for the caller to roll back; emptyingFailed
    // tells an error of the emptying from one of the read.
    bool emptyProdWeightsForRun() const;
    std::optional<QueryResult> emptyingWhileReadingProducts(const std::function<void()>& whileWaiting,
                                                            bool& emptyingFailed) const;
    // alongside, when given, runs beside that read as a second work of whileStepping (a
    // calculation of the caller's that needs no database).
    std::vector<StoredProductWeight> everyProdAsSeeded(const QDate& date,
                                                       const std::function<void()>& alongside = {}) const;
    void addUndistributedRows(const std::vector<std::pair<int, QString>>& keys, const QDate& date) const;
    // The re-seed's insert alone, inside the run's transaction, after emptyProdWeightsForRun.
    bool seedProdWeights(const QDate& date) const;
    // After a failed write of such a run: takes its writes back to the mark and tries the
    // re-seed's insert there. True when that fails too, so that the run reports what
    // ProdToWeight followed by the writes would have: a failed seeding.
    bool seedingFailsAtMark(const QDate& date) const;

    // Every weight row of one outlet, any date: EstSN, Code, IsProd, Weight, Share,
    // Date, by code. Rows without a weight are kept (Null). EstSN 0: every outlet's, by
    // outlet and then code.
    QueryResult GetProdWtByOutlet(int EstSN) const;
    // Every outlet's rows of the same, typed, read through the database's C library on the
    // working connection. Inside a transaction (other commands are refused then) the read
    // runs on a thread of its own while the screens have their turns.
    std::vector<StoredProductWeight> everyProdWeightTyped() const;

    // The weights at a date of the products of one area's outlets whose code begins
    // with strCode: EstSN, EstName, EstSICcode, Code, Desc, IsProd, Weight, Share.
    QueryResult GetProdWtByArea(const QString& strAreaName, const QString& strCode, const QDate& wDate) const;
    // GetProdWtByArea of every code of the area, read beside the event loop
    // (readRowsBeside): no value when the user closed the progress display meanwhile.
    std::optional<QueryResult> areaProductWeightsBeside(const QString& area, const QDate& date) const;

    // Writes one row (outlet, code, date), adding it when missing. False when it failed;
    // another user's save in its way is raised (SaveClash::anotherUsersSave).
    bool SaveProdWeight(int EstSN, const QString& ProdCode, const QDate& WeightDate, double dblWeight,
                        double dblShare = 0) const;
    // The same with either value left out: a value left out keeps what the row holds
    // (Null on a row that is added). Neither given: nothing is written.
    bool SaveProdWeight(int EstSN, const QString& ProdCode, const QDate& WeightDate, std::optional<double> weight,
                        std::optional<double> share) const;

    // Deletes the rows of one date.
    bool DelWeightByDate(const QDate& iDate) const;

    // The distinct dates of the table, ascending (rows without a date left out): the
    // list of the weight table repair window.
    QList<QDate> prodWeightDates() const;

    // Weight and share of one row, or 0 and 0 when there is none.
    QVariantList GetProdWeight(int EstSN, const QString& iCode, const QDate& iDate) const;

    // Writes back dates, weights and shares: each (outlet, code) of the array, first
    // occurrence first, sets every table row of that outlet and code, whatever its
    // date. The array holds EstSN, Code, Date, Weight, Share (5 fields) or the layout of
    // GetProdWtByOutlet (6 fields). False when any row failed.
    bool SaveProdWeightArr(const QueryResult& inArr) const;

private:
    std::vector<StoredProductWeight> readTyped(const SqlStatement& statement, const std::function<void()>& alongside,
                                               const std::function<StoredProductWeight(const NativeRow&)>& row) const;
    bool execInRun(const QList<SqlStatement>& statements) const;
    SqlStatement prodListForWeightDist(int EstSN) const;
    SqlStatement prodWtByOutlet(int EstSN) const;
};
