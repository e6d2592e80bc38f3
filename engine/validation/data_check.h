#pragma once

#include "engine/store/query_result.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

struct EngineContext;

// The pre-compile data check (modZORVMain.PreCompileDataCheck): every coding, status and
// weight error of the outlets the next compilation uses, each with a remedy.

// The nine rules, in the order of their passes.
enum class DataCheckRule {
    MissingOutletID,              // outlet rule, pass 1
    ProductCodeLength,            // row rule, pass 1
    VarietyCodeLength,            // row rule, pass 1
    VarietyNotOfProduct,          // row rule, pass 1
    ProductNotInClassification,   // row rule, pass 1
    MissingOutletStatus,          // outlet rule, pass 2
    MissingOutletWeight,          // outlet rule, pass 3
    MissingAdjustedOutletWeight,  // outlet rule, pass 4
    MissingVarietyWeight,         // row rule, pass 5
};

// One failure: the data set's values as they stand (a Null stays Null) and the rule.
struct DataCheckError {
    QVariant outletID;
    QVariant outletName;
    QVariant code;
    DataCheckRule rule;
    QVariant estSN;

    QString errorType() const;
    QString remedy() const;
    int pass() const;
    // A rule about the outlet itself (ID, status, outlet weights) rather than one of its rows.
    bool isOutletRule() const;
};

QString dataCheckErrorType(DataCheckRule rule);
QString dataCheckRemedy(DataCheckRule rule);
// True for the error type text of an outlet rule, as a grid row shows it; the window
// opens the outlet window for these and the product window for the others.
bool isOutletErrorType(const QString& errorType);

// The rules over the pre-compile data set (GetPreCompileDataCheck: twelve fields, one
// spare row at the end, which is never examined) and the classification's SPD list
// (GetCPI "ALL", "ICPSPD", 7, True: field 0 the code, field 2 the level; Empty when the
// table is empty, and then no product code is in it). eachRow runs after every row of
// the first pass with the row's index.
std::vector<DataCheckError> CheckDataRows(const QueryResult& dataSet, const QueryResult& classification,
                                          const std::function<void(int)>& eachRow = {});

struct DataCheckOutcome {
    // The user closed the progress display while the data set was read: nothing was
    // checked, and errors is empty for that reason alone.
    bool stopped = false;
    std::vector<DataCheckError> errors;
};

// Reads the data set beside the event loop and, when it is not empty, the classification,
// and checks them with a progress display ("Data Diagnosis and Validation"), yielding to
// the host from time to time. The display opens once the read has taken a while, so an
// empty data set read quickly shows none (and reads no classification); closing it during
// the read stops the check. Query errors are raised as the queries raise them.
DataCheckOutcome PreCompileDataCheck(const EngineContext& context);

// "Check Data Error: Found Total <n> Errors."
QString dataCheckCaption(int errorCount);
// The message when nothing fails, or when there is nothing to check.
QString noDataErrorMessage();
