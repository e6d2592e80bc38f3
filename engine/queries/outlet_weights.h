#pragma once

#include "engine/store/changed_since_read.h"
#include "engine/store/engine_core.h"
#include "engine/store/record_locks.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QVariant>
#include <optional>

// The locks of a save of these outlets' weights (each key {EstSN}): each outlet's own row
// and its weight rows. tblEstWeight has no key that keeps a second row of an outlet out,
// and a row not stored yet has no lock, so every save that may add an outlet's weight row
// locks the outlet's row first: two saves of its weight go one after the other, and the
// second finds the first's row.
RecordLocks outletWeightLocks(const QList<QVariantList>& outlets);

// One row of GetEstWeight by its fields, as stored.
struct OutletWeightRow {
    QVariant EstSN, EstName, EstID, Date, EstWeight, EstAdjWeight;

    static OutletWeightRow read(const QueryResult& rows, int row);
};

// One outlet of GetSampleRotationData by its fields, as stored.
struct SampleRotationRow {
    QVariant EstSN, EstID, EstName, EstWeight, EstAdjWeight, SampleGroup, EstStatus, EstSICcode, EstSICdesc, AtDate;

    // The outlets of a GetSampleRotationData result in its order, the spare row left out.
    static QList<SampleRotationRow> rowsOf(const QueryResult& rotation);
};

// The outlet weights a window read at a date (GetSampleRotationData), by outlet: what its
// saves compare with the stored rows before they write.
class OutletWeightsRead {
public:
    OutletWeightsRead() = default;
    OutletWeightsRead(const QueryResult& rotation, const QDate& at);
    // The outlet's weight row at the date as a write at exactly that date writes it
    // (WeightWrite::Kind::OutletAtDate): the weight as the outlet weight and as the
    // adjusted weight, compared with the row read there, or with none where the window
    // showed the outlet's weight of an earlier date.
    RecordWrite estWeightWrite(int estSN, double weight) const;
    // The outlet's rows at the date when it was read: 0 (its weight of an earlier date
    // shown), 1, or more where an earlier version stored it twice.
    int rowsAtDate(int estSN) const;
    QDate date() const { return at_; }

private:
    QDate at_;
    QHash<int, QVariantList> read_;  // outlet ID, weight, adjusted weight, rows at the date by serial number
};

// The outlet weights of tblEstWeight (at most one row per outlet and date) and the weight
// dates. A weight below 0 is refused (ErrorNumber::Refused, naming the outlet) before
// anything is written.
class OutletWeightStore : public virtual EngineCore {
public:
    // The distinct weight dates, ascending, followed by one invalid (empty) date; an
    // empty list when no outlet has a weight. A database error is raised
    // ("GetWeightDate, ZOREngine"), so that it is never taken for "no data".
    QList<QDate> GetWeightDate() const;

    // One outlet's weight rows: EstSN, EstName, EstID, Date, EstWeight, EstAdjWeight,
    // then one spare empty row; Empty when it has none.
    QueryResult GetEstWeight(int EstSN) const;

    // The outlet weight typed in the products window: date and weight of the outlet's
    // row, chosen as SaveEstWeight chooses it (added when it has none); the adjusted
    // weight is left as it is unless one is given. Given what the window read of the
    // row, a row changed since is refused (ErrorNumber::ChangedSinceRead).
    bool SaveWeight(int EstSN, double EstWeight, const QDate& WeightDate, const RecordWrite* checked = nullptr,
                    const std::optional<double>& adjustedWeight = std::nullopt) const;

    // Writes the weight as both the outlet weight and the adjusted outlet weight, into the
    // outlet's row at wDate, else into its first row, moved to wDate, else into a new row.
    bool SaveEstWeight(int EstSN, double dblWeight, const QDate& wDate) const;

    // Writes the adjusted weight of the outlet's row at iDate; no row is added.
    bool SaveAdjWeight(int intEstSN, const QDate& iDate, double dblAdjWeight) const;
    // The adjusted weight of every outlet's row dated exactly date, as SaveAdjWeight
    // finds it: EstSN, EstAdjWeight; Empty when there is none. Read on the working
    // connection, inside its open transaction when there is one.
    QueryResult GetAdjWeightsAt(const QDate& date) const;

    // Moves every outlet and product weight dated bDate to aDate, both tables in one
    // transaction. A failure is raised ("UpDateWeight, ZOREngine") after the rollback.
    bool UpDateWeight(const QDate& bDate, const QDate& aDate) const;

    // Every outlet with a weight at the date, any status, once, with its weight row there,
    // else its latest before it (a row without a date last): EstSN, EstID, EstName,
    // EstWeight, EstAdjWeight, SampleGroup, EstStatus, EstSICcode, EstSICdesc, AtDate (its
    // rows at the date: 0, 1, or more where it is held twice there), by area (those
    // without one first), then one spare empty row; one empty row when there is none.
    // Read beside the event loop.
    QueryResult GetSampleRotationData(const QDate& at) const;

private:
    void writeOutletWeight(int EstSN, const QDate& date, double weight, const std::optional<double>& adjustedWeight,
                           const RecordWrite* checked = nullptr) const;
};
