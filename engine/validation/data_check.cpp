/*
 * Checks the rows of the pre-compile data set against nine rules and collects each failure with
 * its text and remedy. PreCompileDataCheck reads the data set, then the classification, and runs
 * CheckDataRows while a progress display follows it. CheckDataRows goes over the rows in five
 * passes, some looking at every row and some only at the first row of each outlet, so its errors
 * come grouped by pass and not by outlet. The outlet passes rely on the rows of one outlet
 * standing together.
 */
#include "engine/validation/data_check.h"

#include "engine/queries/classification.h"
#include "engine/queries/precompile_check.h"
#include "engine/queries/query_support.h"
#include "engine/store/engine_host.h"
#include "engine/store/engine_part.h"
#include "engine/store/late_progress.h"
#include "engine/store/stepped_work.h"
#include "platform/core/space_trim.h"

#include <QSet>
#include <atomic>

namespace {

// Rows checked between two turns of the event loop.
constexpr int kCheckedRowsPerTurn = 4096;

// Fields of the pre-compile data set.
enum {
    // Positions in the data set, counted from 0. They must follow the column order of the query;
    // the numbers left out are columns that no rule reads.
    FEstSN = 0,
    FEstID = 1,
    FEstWeight = 2,
    FEstAdjWeight = 3,
    FCode = 4,
    FWeight = 5,
    FIsProd = 7,
    FEstStatus = 9,
    FEstName = 11
};

struct RuleText {
    const char* errorType;
    const char* remedy;
    int pass;
    bool outletRule;
};

// The texts as the users know them, trailing blanks included.
const RuleText& textOf(DataCheckRule rule) {
    // Indexed by the rule's enum value, so the entries must stand in the order of DataCheckRule. A
    // rule added in one place only would shift the texts or read past the end.
    static const RuleText texts[] = {
        {"Outlet ID is missing! ", "Re-assign an Outlet ID", 1, true},
        {"Possible Product Coding Error! ", "Check and correct and coding error", 1, false},
        {"Possible Variety Coding Error! ", "Check and correct and coding error", 1, false},
        {"Variety does not belong to Product!", "Wrong variety code! correct it according to the product!", 1, false},
        {"Invalid code. Product code does not exist in the global list!",
         "Re-select code based on the global list, or Add the new code in the list.", 1, false},
        {"Missing Outlet Status! ", "Specify outlet status", 2, true},
        {"Missing Outlet Weight! ", "Invoke Globle Distribution of Item Weights", 3, true},
        {"Missing Outlet Weight! ", "Invoke Globle Distribution of Item Weights", 4, true},
        {"Warning: product/variety weight is not assigned! ", "Check Item Weights Table. Invoke Re-calculation", 5,
         false},
    };
    return texts[int(rule)];
}

// A value that cannot be read as a number equals nothing, not even 0.
bool equalsNumber(const QVariant& value, double number) {
    bool ok = false;
    const double v = readNumber(value, &ok);
    return ok && v == number;
}

// One row of the data set as the rules read it.
class DataRow {
public:
    DataRow(const QueryResult& set, int row) : set_(set), row_(row) {}
    const QVariant& operator[](int f) const { return set_.cell(row_, f); }
    // A row whose flag is Null is neither product nor variety, so the rules for both pass it by.
    // That is why isVariety is not simply the opposite of isProduct.
    bool isProduct() const { return !(*this)[FIsProd].isNull() && isTrueValue((*this)[FIsProd]); }
    bool isVariety() const { return !(*this)[FIsProd].isNull() && !isTrueValue((*this)[FIsProd]); }
    QString code() const { return (*this)[FCode].toString(); }
    bool statusIs5() const { return equalsNumber((*this)[FEstStatus], 5); }
    DataCheckError error(DataCheckRule rule) const {
        return {(*this)[FEstID], (*this)[FEstName], (*this)[FCode], rule, (*this)[FEstSN]};
    }

private:
    // A reference, not a copy: a DataRow must not outlive its data set.
    const QueryResult& set_;
    int row_;
};

// Tells the first row of each run of equal EstSN; it starts every pass at 0.
class OutletStart {
public:
    // Each call moves the state on, so it must be asked once for every row, in row order. EstSN
    // values 4, 4, 9, 4 start an outlet at the first, third and fourth row: only neighbours are
    // compared, and an outlet that returns later counts again.
    bool operator()(const DataRow& row) {
        const qlonglong estSN = row[FEstSN].toLongLong();
        if (estSN == last_)
            return false;
        last_ = estSN;
        return true;
    }

private:
    qlonglong last_ = 0;
};

// Calls test on the first row of each outlet.
template <class F>
void eachOutlet(const QueryResult& set, int rows, F&& test) {
    // A new OutletStart for each call, so that a pass does not inherit the last outlet of the pass
    // before.
    OutletStart starts;
    for (int r = 0; r < rows; ++r)
        if (const DataRow row(set, r); starts(row))
            test(row);
}

// The trimmed codes of the level 7 entries. Trimming must match the lookup in CheckDataRows, which
// trims the product's code too.
QSet<QString> productCodes(const QueryResult& classification) {
    QSet<QString> codes;
    if (classification.isEmpty())
        return codes;
    for (int r = 0; r < classification.rowCount(); ++r)
        if (equalsNumber(classification.cell(r, 2), 7))
            codes.insert(trimSpaces(classification.cell(r, 0).toString()));
    return codes;
}

}  // namespace

QString dataCheckErrorType(DataCheckRule rule) { return QString::fromUtf8(textOf(rule).errorType); }
QString dataCheckRemedy(DataCheckRule rule) { return QString::fromUtf8(textOf(rule).remedy); }

QString DataCheckError::errorType() const { return dataCheckErrorType(rule); }
QString DataCheckError::remedy() const { return dataCheckRemedy(rule); }
int DataCheckError::pass() const { return textOf(rule).pass; }
bool DataCheckError::isOutletRule() const { return textOf(rule).outletRule; }

// Works from the text alone, since a grid row carries no rule. The two outlet weight rules share
// one text, so either of them gives the same answer.
bool isOutletErrorType(const QString& errorType) {
    for (DataCheckRule rule : {DataCheckRule::MissingOutletID, DataCheckRule::MissingOutletStatus,
                               DataCheckRule::MissingOutletWeight, DataCheckRule::MissingAdjustedOutletWeight})
        if (errorType == dataCheckErrorType(rule))
            return true;
    return false;
}

std::vector<DataCheckError> CheckDataRows(const QueryResult& dataSet, const QueryResult& classification,
                                          const std::function<void(int)>& eachRow) {
    std::vector<DataCheckError> errors;
    if (dataSet.isEmpty())
        return errors;
    // The empty set has returned already, so this is at least 0; a set holding nothing but the
    // spare row gives 0, and no pass runs.
    const int rows = dataSet.rowCount() - 1;  // the spare row is never examined
    const QSet<QString> level7 = productCodes(classification);

    // Pass 1: the outlet ID once per outlet, the code rules on every row.
    OutletStart startsOutlet;
    std::optional<QString> productAbove;  // the nearest product row above, of any outlet
    for (int r = 0; r < rows; ++r) {
        const DataRow row(dataSet, r);
        // startsOutlet must stay the first operand: behind a test that may fail it would be
        // skipped on some rows and lose track of the outlet.
        if (startsOutlet(row) && (row[FEstID].isNull() || trimSpaces(row[FEstID].toString()).isEmpty()))
            errors.push_back(row.error(DataCheckRule::MissingOutletID));
        const QString code = row.code();
        // The rules are separate tests, not a chain, so one row can fail several: a product with a
        // 12-character code that is not in the classification gives two errors.
        if (row.isProduct() && code.size() != 13)
            errors.push_back(row.error(DataCheckRule::ProductCodeLength));
        // A variety code is the 13 characters of its product and at least one more. This rule and
        // the next exclude each other: a code under 14 characters is reported as too short and not
        // compared with its product.
        if (row.isVariety() && code.size() < 14)
            errors.push_back(row.error(DataCheckRule::VarietyCodeLength));
        // With product 1101111010101 above, variety 110111101010102 passes, as its first 13
        // characters are the product's, and 110111101020101 fails. Until a first product row has
        // been met there is nothing to compare with, and no error is given.
        if (row.isVariety() && code.size() > 13 && productAbove && code.left(13) != *productAbove)
            errors.push_back(row.error(DataCheckRule::VarietyNotOfProduct));
        if (row.isProduct() && !level7.contains(trimSpaces(code)))
            errors.push_back(row.error(DataCheckRule::ProductNotInClassification));
        // The code is taken as it stands, even when it failed its own rules. After a product code
        // of 12 characters, each variety long enough to be compared fails as well, up to the next
        // product row.
        if (row.isProduct())
            productAbove = code;
        if (eachRow)
            eachRow(r);
    }

    eachOutlet(dataSet, rows, [&](const DataRow& row) {
        const QVariant& status = row[FEstStatus];
        if (status.isNull() || trimSpaces(status.toString()).isEmpty() || equalsNumber(status, 0))
            errors.push_back(row.error(DataCheckRule::MissingOutletStatus));
    });
    eachOutlet(dataSet, rows, [&](const DataRow& row) {
        if (equalsNumber(row[FEstWeight], 0))
            errors.push_back(row.error(DataCheckRule::MissingOutletWeight));
    });
    // Only outlets of status 5 count here, while the pass before asks for no status. An outlet of
    // status 5 whose two weights are both 0 is therefore reported by both passes.
    eachOutlet(dataSet, rows, [&](const DataRow& row) {
        if ((row[FEstWeight].isNull() || equalsNumber(row[FEstAdjWeight], 0)) && row.statusIs5())
            errors.push_back(row.error(DataCheckRule::MissingAdjustedOutletWeight));
    });
    // Goes over every row, since the weight belongs to the variety and not to the outlet; the
    // status read is the one on the variety's own row.
    for (int r = 0; r < rows; ++r) {
        const DataRow row(dataSet, r);
        const QVariant& weight = row[FWeight];
        if (row.isVariety() && (weight.isNull() || equalsNumber(weight, 0)) && row.statusIs5())
            errors.push_back(row.error(DataCheckRule::MissingVarietyWeight));
    }
    return errors;
}

DataCheckOutcome PreCompileDataCheck(const EngineContext& context) {
    const EnginePart<PreCompileCheckQuery, ClassificationQueries> engine(context);
    EngineHost& host = engine.host();
    LateProgress late(host, QStringLiteral("Data Diagnosis and Validation"),
                      QStringLiteral("Checking the possible data error, please wait ..."));
    // A national data set is hundreds of thousands of rows: read on a connection of its own
    // while the windows paint, so that the display can stop it. A display closed in an
    // earlier run stops no read of this one.
    host.setCancel(false);
    // No value means that the read was stopped, which is different from an empty data set: only
    // the first sets stopped, so the caller can tell "not checked" from "nothing to check".
    const std::optional<QueryResult> dataSet = engine.GetPreCompileDataCheckBeside([&late] { late.poke(); });
    DataCheckOutcome outcome;
    if (!dataSet) {
        outcome.stopped = true;
        return outcome;
    }
    if (dataSet->isEmpty())
        return outcome;
    const QueryResult classification = engine.GetCPI(QStringLiteral("ALL"), QStringLiteral("ICPSPD"), 7, true);
    const auto progress = late.take();
    // The same count as in CheckDataRows, without the spare row, so the bar's range fits the
    // indexes that eachRow reports: 1001 rows give a range of 0 to 1000.
    const int rows = dataSet->rowCount() - 1;
    progress->setRange(0, rows);
    // The check needs no database: beside the event loop, the bar following it.
    std::atomic<int> checked{0};
    // Both functions use this method's locals by reference, so the work must be over when
    // whileStepping returns; outcome.errors is read only after that.
    whileStepping(
        host, kCheckedRowsPerTurn,
        [&](WorkSteps& steps) {
            outcome.errors = CheckDataRows(*dataSet, classification, [&](int r) {
                // Relaxed order is enough, because the number only moves the bar and no other data
                // is read on the strength of it.
                checked.store(r, std::memory_order_relaxed);
                steps.step();
            });
        },
        [&] {
            progress->setValue(checked.load(std::memory_order_relaxed));
            return false;
        });
    progress->setValue(0);
    return outcome;
}

QString dataCheckCaption(int errorCount) {
    return QStringLiteral("Check Data Error: Found Total ") + QString::number(errorCount) + QStringLiteral(" Errors.");
}

QString noDataErrorMessage() {
    return QStringLiteral("No error has been found with the data, You can proceed with compilation process");
}
