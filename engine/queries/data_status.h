#pragma once

#include "engine/store/engine_core.h"

#include <QDate>
#include <QList>
#include <QVariantList>
#include <functional>
#include <optional>
#include <span>

// One price row of GetAvgPrice by its fields, as stored.
struct AveragePriceRow {
    QVariant EstSN, EstSICcode, GeographicCode, Code, Desc, IsProd, ProdSN, Date, Value1, Value1_Flag;

    static constexpr int kFields = 10;
    // The row of fields as GetAvgPrice and eachAvgPrice give them; a missing field is
    // left invalid.
    static AveragePriceRow read(std::span<const QVariant> fields);
};

// Read-only price queries behind the data status indicator and the average prices.
class DataStatusQueries : public virtual EngineCore {
public:
    // Dates and prices of the variety observations of every outlet, any status:
    // EstSN, EstName, EstID, Date, Value1, EstStatus, EstSICcode, Dist; distinct rows,
    // by outlet, then date. Empty when there is none.
    QueryResult getEstDates() const;

    // The two reads of the data status at once, each on a connection of its own, beside
    // the event loop (readRowsBeside): no value when the user closed the progress
    // display meanwhile; whileWaiting, when given, runs at every turn.
    // outlets: those of any status that have at least one variety price row (the outlets
    // of getEstDates): EstSN, EstName, EstID, EstStatus, EstSICcode, Dist; by EstSN.
    // statuses: the status of each outlet's variety prices in each of the given months
    // that it has priced in: EstSN, MonthKey ("yyyy-MM"), Status: 2 when a price of 0 is
    // among them, else 1. Rows with an empty price count as unpriced; an outlet and month
    // without a row is not ready. By EstSN, then month. An empty month list is refused.
    // Either is Empty when it has no row.
    struct StatusReads {
        QueryResult outlets, statuses;
    };
    std::optional<StatusReads> getDataStatusReads(const QList<QDate>& months,
                                                  const std::function<void()>& whileWaiting = {}) const;

    // Every price of the given months (dates of any day in them) in the outlets of
    // status 5, products and varieties alike: EstSN, EstSICcode, GeographicCode, Code,
    // Desc, IsProd, ProdSN, Date, Value1, Value1_Flag; by code, date, then region.
    // An empty month list is refused before any query.
    QueryResult GetAvgPrice(const QList<QDate>& arrDates) const;

    // The rows of GetAvgPrice one at a time, in its order, none of them kept: row gets
    // the fields of each (as GetAvgPrice's) and answers false to stop. They are read on a
    // connection of their own and row() runs on that thread while the screens have their
    // turns (eachRowBeside): it must touch nothing they touch. False when there is no row
    // or the user closed the progress display meanwhile (the host's cancel flag says which).
    bool eachAvgPrice(const QList<QDate>& arrDates, const std::function<bool(const QVariantList&)>& row) const;

private:
    SqlStatement monthStatusStatement(const QList<QDate>& months) const;
    SqlStatement avgPriceStatement(const QList<QDate>& arrDates) const;
};
