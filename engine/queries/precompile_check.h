#pragma once

#include "engine/store/engine_core.h"

// The data set behind the pre-compile data check and the imputation of product weights.
class PreCompileCheckQuery : public virtual EngineCore {
public:
    // Every product and variety, not excluded, of every outlet of status 5 with its
    // product weight at the weight date, joined to each of the outlet's weight rows (an
    // outlet without one once, its outlet weights Null):
    // EstSN, EstID, EstWeight, EstAdjWeight, Code, Weight, Share, IsProd, SampleGroup,
    // EstStatus, EstSICcode, EstName; by outlet, then code (a product before its
    // varieties), then one spare empty row.
    // The weight date is the setting DefaultWeightDate, read afresh: empty gives Empty
    // at once (no query); a text that is no date raises error 13
    // ("GerPreCompileDataCheck, ZOREngine").
    QueryResult GetPreCompileDataCheck() const;
    // The same read on a connection of its own beside the event loop (readRowsBeside):
    // no value when the user closed the progress display meanwhile. whileWaiting, when
    // given, runs at every turn.
    std::optional<QueryResult> GetPreCompileDataCheckBeside(const std::function<void()>& whileWaiting = {}) const;
    // The same rows handed one at a time to row() on the reading thread, in order, none
    // kept here: for a caller that keeps what it needs of them; an outlet without a weight
    // row gives none. Each row has a thirteenth
    // field: 1 when its outlet weight row is dated weightDate, else 0. row() answers false
    // to stop. False when the user closed the progress display; an empty setting gives no
    // row.
    bool eachPreCompileDataRowBeside(const QDate& weightDate, const std::function<bool(const QSqlQuery&)>& row,
                                     const std::function<void()>& whileWaiting = {}) const;

private:
    // The statement at the weight date; none when the setting is empty. With
    // outletWeightDate, the thirteenth field tells the rows whose outlet weight row is
    // dated so.
    std::optional<SqlStatement> preCompileDataStatement(const std::optional<QDate>& outletWeightDate = {}) const;
};
