/*
 * Keeps the product weights in tblProdWeight: re-seeds the table, reads it by outlet, area or
 * date, and saves or deletes rows. A re-seed either happens in one call of ProdToWeight or is
 * spread over a run's own transaction, where the table is emptied, a savepoint is set, and the run
 * then adds its rows. Statements in an open transaction go through the connection's native handle
 * while the screens paint. Builders such as prodListForWeightDist and prodWtByOutlet are shared by
 * several readers, which pick fields by position, so their field order must stay as it is.
 */
#include "engine/queries/product_weights.h"

#include "engine/queries/query_support.h"
#include "engine/store/below_zero.h"
#include "engine/store/bulk_insert.h"
#include "engine/store/engine_host.h"
#include "engine/store/native_sql.h"
#include "engine/store/read_place.h"
#include "engine/store/record_locks.h"
#include "engine/store/stepped_work.h"

#include <QSet>

namespace {

const SqlStatement kEmptyProdWeights("DELETE FROM tblProdWeight");
// A run that empties the table comes back here to tell a failed write from a failed seeding.
const SqlStatement kMarkEmptied("SAVEPOINT vad_prod_weights_emptied");
// Going back to a savepoint undoes what came after it and keeps the savepoint itself, so the
// transaction stays open with the table still emptied.
const SqlStatement kBackToEmptied("ROLLBACK TO SAVEPOINT vad_prod_weights_emptied");

// Empties the table inside a run's transaction, every other writer of it held off first.
QList<SqlStatement> emptyingStatements(const SqlDialect& dialect) {
    // The order matters: the locks come first, and the mark follows the DELETE so that going back
    // to it does not bring the old rows back.
    QList<SqlStatement> statements = RecordLocks().rowsWhere(QStringLiteral("tblProdWeight")).statements(dialect);
    statements << kEmptyProdWeights << kMarkEmptied;
    return statements;
}

// Names no Weight or Share, so a seeded row holds just its outlet, code and date. The date is
// bound once in the field list and lands on each row selected from tblProd.
SqlStatement seedStatement(const QDate& date) {
    return {QStringLiteral("INSERT INTO tblProdWeight (EstSN, [Code], [Date]) SELECT EstSN, [Code], ? FROM tblProd"),
            {date}};
}

}  // namespace

bool ProductWeightStore::ProdToWeight(const QString& WeightDate) const {
    const QDate date = readDateText(WeightDate);
    // Both in one transaction: a seeding that fails must not leave the table emptied.
    // The table is emptied first, so dating the new rows dates every row.
    return guarded("ProdToWeight", [&] {
        bool done = false;
        inTransaction([&](Transaction& tx) {
            RecordLocks().rowsWhere(QStringLiteral("tblProdWeight")).take(tx);
            // The transaction is open by now, so execInRun runs the two on the native handle, in
            // this order.
            done = execInRun({kEmptyProdWeights, seedStatement(date)});
        });
        return done;
    });
}

bool ProductWeightStore::execInRun(const QList<SqlStatement>& statements) const {
    // Without an open transaction the first three statements go to DataCommand; value() fills in a
    // blank statement where the list is shorter. A longer list therefore needs a transaction
    // opened by the caller.
    if (!inOpenTransaction())
        return DataCommand(statements.value(0), statements.value(1), statements.value(2));
    // Inside a run's transaction (other commands are refused meanwhile) a national
    // table's seconds go by on the connection's own handle on a thread of its own
    // while the screens paint.
    return guarded("DataCommand", [&] {
        const NativeHandle handle(connection(), dialect());
        whileStepping(host(), [&] { nativeExec(handle, statements); });
        return true;
    });
}

std::optional<QueryResult> ProductWeightStore::emptyingWhileReadingProducts(const std::function<void()>& whileWaiting,
                                                                            bool& emptyingFailed) const {
    // Cleared at the start, so that after an error the caller can trust a true as coming from this
    // emptying and not from an earlier call.
    emptyingFailed = false;
    QSqlDatabase db = connection();
    const NativeHandle handle(db, dialect());
    const SqlStatement list = prodListForWeightDist(0);
    QueryResult products;
    // The emptying on the transaction's own handle, the list, which needs none of its
    // writes, beside it at once; a stop or an error of either breaks into the other.
    const SteppedWork emptying = [&](WorkSteps& steps) {
        try {
            guarded("ProdToWeight", [&] {
                // Declared before the registration below and so destroyed after it: while a stop
                // can still call the interrupt, the object it calls exists.
                const NativeInterrupt interrupt(handle);
                const WorkSteps::Interruptible stoppable(steps, [&interrupt] { interrupt(); });
                nativeExec(handle, emptyingStatements(handle.dialect()));
            });
        } catch (const AppError&) {
            // A stop also ends the statement with an error. If the list's read fails or the user
            // cancels, the emptying is broken off with stopped() true and the flag stays false; an
            // error with no stop before it is the emptying's own.
            if (!steps.stopped())
                emptyingFailed = true;
            // Passed on even when the flag is set, so that the work counts as failed and the read
            // beside it ends too.
            throw;
        }
    };
    const bool whole = ReadPlace(db, dialect(), false, host())
                           .run(0, ReadPlace::Rows::Qt, {[&](const ReadOn& on) {
                                    guarded("GetProdListForWeigthDist", [&] {
                                        QSqlQuery query = on.exec(list);
                                        // Asked while rows are being fetched, so a stop ends a
                                        // long list early; what was gathered by then is partial.
                                        products = QueryResult::fromQuery(query, true, [&] { return !on.stopped(); });
                                    });
                                }},
                                [&] {
                                    // The callback goes first, so a cancel requested during it is
                                    // noticed in the same turn.
                                    if (whileWaiting)
                                        whileWaiting();
                                    return host().cancelRequested();
                                },
                                {emptying});
    // products may hold part of the list here, so it is dropped and not returned.
    if (!whole)
        return std::nullopt;
    return products;
}

bool ProductWeightStore::emptyProdWeightsForRun() const {
    return guarded("ProdToWeight", [&] { return execInRun(emptyingStatements(dialect())); });
}

bool ProductWeightStore::seedProdWeights(const QDate& date) const {
    return guarded("ProdToWeight", [&] { return execInRun({seedStatement(date)}); });
}

bool ProductWeightStore::seedingFailsAtMark(const QDate& date) const {
    try {
        // Needs the savepoint set by emptyingStatements in this same transaction. Both statements
        // go in one list so that the seed meets the emptied table, without the rows the run had
        // added. When the seeding works, its rows stay in the open transaction, and ending that is
        // left to the caller.
        execInRun({kBackToEmptied, seedStatement(date)});
    } catch (const AppError&) {
        return true;
    }
    return false;
}

void ProductWeightStore::addUndistributedRows(const std::vector<std::pair<int, QString>>& keys,
                                              const QDate& date) const {
    // With no keys left over, neither a transaction nor a native handle is opened.
    if (keys.empty())
        return;
    guarded("SaveProdWeight", [&] {
        inTransaction([&](Transaction& tx) {
            const NativeHandle handle(tx.database(), tx.dialect());
            auto add = [&] {
                // The values are appended in the order of the field names, and Weight and Share
                // are left out as in seedStatement, so these rows match seeded ones. The row
                // function reads keys and date by reference, which holds because both outlive the
                // whileStepping call.
                bulkInsert(handle, QStringLiteral("tblProdWeight"), {"EstSN", "[Code]", "[Date]"}, int(keys.size()),
                           [&](int i, QVariantList& v) {
                               v << keys[size_t(i)].first << keys[size_t(i)].second << date;
                           });
            };
            whileStepping(host(), add);
        });
    });
}

// The positions are those of the field list in GetAllProdWeight: Weight, Share, Code.
ProductWeightRow ProductWeightRow::read(const QueryResult& rows, int row) {
    return {rows.cell(row, 0), rows.cell(row, 1), rows.cell(row, 2)};
}

QueryResult ProductWeightStore::GetAllProdWeight(int EstSN, const QDate& iDate) const {
    return guardedAs(QStringLiteral("GetAllProdWeight"), [&] {
        QueryResult rows = readRows({QStringLiteral("SELECT Weight, Share, [Code] FROM tblProdWeight "
                                                    "WHERE EstSN = ? AND [Date] = ? ORDER BY [Code]"),
                                     {EstSN, iDate}},
                                    true);
        // Stops one short of the count because the last row is the spare empty one: with three
        // stored rows the count is 4 and r runs from 0 to 2. A weight of 12.34567 becomes 12.3457
        // in the result, while the table keeps its own value.
        for (int r = 0; r + 1 < rows.rowCount(); ++r)
            for (int f : {0, 1})
                rows.cell(r, f) = roundHalfEven(rows.cell(r, f), 4);
        return rows;
    });
}

SqlStatement ProductWeightStore::prodListForWeightDist(int EstSN) const {
    QString text =
        QStringLiteral("SELECT tblProd.EstSN, tblProd.[Code], tblProd.ProdSN, tblProd.[Group], tblProd.IsProd, "
                       "tblProd.[Desc], tblProd.[Unit], 0 AS Weight, 0 AS Share, tblProd.Excl_imputation, "
                       "tblProd.Last_Updated, tblEst.EstName, tblEst.EstID, tblEst.EstSICcode "
                       "FROM tblEst INNER JOIN tblProd ON tblEst.EstSN = tblProd.EstSN "
                       "WHERE tblEst.EstStatus = 5 AND tblProd.Excl_imputation = FALSE");
    QVariantList params;
    if (EstSN != 0) {
        // Added before the ORDER BY, with its value appended in the same branch, so that text and
        // parameters cannot get out of step.
        text += QStringLiteral(" AND tblProd.EstSN = ?");
        params << EstSN;
    }
    text += QStringLiteral(" ORDER BY tblProd.EstSN, tblProd.[Group], tblProd.[Code]");
    return {text, params};
}

QueryResult ProductWeightStore::GetProdListForWeightDist(int EstSN) const {
    return guarded("GetProdListForWeigthDist", [&] { return readRows(prodListForWeightDist(EstSN), true); });
}

std::optional<QueryResult>
ProductWeightStore::everyProdForWeightDistBeside(const std::function<void()>& whileWaiting) const {
    return guarded("GetProdListForWeigthDist",
                   [&] { return readRowsBeside(prodListForWeightDist(0), true, whileWaiting); });
}

SqlStatement ProductWeightStore::prodWtByOutlet(int EstSN) const {
    // The inner join leaves out weight rows whose outlet and code are no longer in tblProd.
    // everyProdWeightTyped takes Weight at field 3 and Date at field 5, and SaveProdWeightArr
    // accepts this layout by the same positions.
    QString text = QStringLiteral("SELECT tblProdWeight.EstSN, tblProdWeight.[Code], tblProd.IsProd, "
                                  "tblProdWeight.Weight, tblProdWeight.Share, tblProdWeight.[Date] "
                                  "FROM tblProd INNER JOIN tblProdWeight ON tblProd.[Code] = tblProdWeight.[Code] "
                                  "AND tblProd.EstSN = tblProdWeight.EstSN");
    QVariantList params;
    if (EstSN != 0) {
        text += QStringLiteral(" WHERE tblProdWeight.EstSN = ?");
        params << EstSN;
    }
    text += QStringLiteral(" ORDER BY tblProdWeight.EstSN, tblProdWeight.[Code], tblProdWeight.[Date]");
    return {text, params};
}

QueryResult ProductWeightStore::GetProdWtByOutlet(int EstSN) const {
    return guarded("GetProdWtByOutlet", [&] { return readRows(prodWtByOutlet(EstSN)); });
}

std::vector<StoredProductWeight> ProductWeightStore::everyProdWeightTyped() const {
    // As the program's own reads give them: dates as ISO text on one kind, as dates on
    // the other, both read by toDate.
    return readTyped(prodWtByOutlet(0), {}, [](const NativeRow& r) {
        // Null is asked for before the number is taken, so a row without a weight stays apart from
        // one with a stored 0. Field 4, the share, is passed over.
        return StoredProductWeight{int(r.toInt(0)), r.toString(1), r.toBool(2),
                                   r.isNull(3) ? std::nullopt : std::optional<double>(r.toDouble(3)),
                                   toDate(QVariant(r.toString(5)))};
    });
}

std::vector<StoredProductWeight> ProductWeightStore::everyProdAsSeeded(const QDate& date,
                                                                       const std::function<void()>& alongside) const {
    // In the order of everyProdWeightTyped on the seeded table: one row per outlet and code.
    return readTyped(SqlStatement("SELECT EstSN, [Code], IsProd FROM tblProd ORDER BY EstSN, [Code]"), alongside,
                     [&date](const NativeRow& r) {
                         // Built from the product list alone, so it can run while tblProdWeight
                         // stands emptied: the weight has no value and the date is the one given,
                         // as the seed would have stored them.
                         return StoredProductWeight{int(r.toInt(0)), r.toString(1), r.toBool(2), std::nullopt, date};
                     });
}

std::vector<StoredProductWeight>
ProductWeightStore::readTyped(const SqlStatement& statement, const std::function<void()>& alongside,
                              const std::function<StoredProductWeight(const NativeRow&)>& row) const {
    return guarded("GetProdWtByOutlet", [&] {
        const NativeHandle handle(connection(), dialect());
        std::vector<StoredProductWeight> rows;
        auto read = [&] { nativeRead(handle, statement, [&](const NativeRow& r) { rows.push_back(row(r)); }); };
        // Outside a transaction the two run one after the other on the calling thread, and a
        // failed read means that alongside is not run.
        if (!inOpenTransaction()) {
            read();
            if (alongside)
                alongside();
        } else {
            std::vector<SteppedWork> works{[&](WorkSteps&) { read(); }};
            // The two works may overlap, so alongside must not count on the rows being read yet;
            // rows is filled by the read alone and returned after both have ended.
            if (alongside)
                works.push_back([&](WorkSteps&) { alongside(); });
            // The answer is a constant false, so a cancel by the user does not cut this read short
            // and the rows returned are whole.
            whileStepping(host(), 0, works, [] { return false; });
        }
        return rows;
    });
}

QList<AreaProductWeightRow> AreaProductWeightRow::rowsOf(const QueryResult& rows) {
    QList<AreaProductWeightRow> list;
    // Fields are taken by position and must follow the field list of areaProductWeights.
    for (int r = 0; !rows.isEmpty() && r < rows.rowCount(); ++r)
        list.append({rows.cell(r, 0), rows.cell(r, 1), rows.cell(r, 2), rows.cell(r, 3), rows.cell(r, 4),
                     rows.cell(r, 5), rows.cell(r, 6), rows.cell(r, 7)});
    return list;
}

namespace {

// The weights of an area's products at a date, by outlet and code, where condition also holds.
SqlStatement areaProductWeights(const QString& area, const QDate& date, const SqlStatement& condition) {
    // The condition's text lands between the area and the date, so its values must too. For area X
    // and prefix "12" the list is X, 2, "12", date; without a condition it is X, date. The
    // inserted text brings its own AND and closing blank, so the sentence is well formed either
    // way.
    QVariantList params{area};
    params << condition.params << date;
    return {QStringLiteral("SELECT tblEst.EstSN, tblEst.EstName, tblEst.EstSICcode, tblProd.[Code], "
                           "tblProd.[Desc], tblProd.IsProd, tblProdWeight.Weight, tblProdWeight.Share "
                           "FROM (tblEst INNER JOIN tblProd ON tblEst.EstSN = tblProd.EstSN) "
                           "INNER JOIN tblProdWeight ON tblProdWeight.EstSN = tblProd.EstSN "
                           "AND tblProdWeight.[Code] = tblProd.[Code] WHERE tblEst.EstSICcode = ? %1"
                           "AND tblProdWeight.[Date] = ? ORDER BY tblEst.EstSN, tblProd.[Code]")
                .arg(condition.isEmpty() ? QString() : QStringLiteral("AND ") + condition.text + QLatin1Char(' ')),
            params};
}

}  // namespace

QueryResult ProductWeightStore::GetProdWtByArea(const QString& strAreaName, const QString& strCode,
                                                const QDate& wDate) const {
    // The code is a prefix compared as it stands: a "_" in a product code is no wildcard.
    return readRows(areaProductWeights(
        strAreaName, wDate, {QStringLiteral("substr(tblProd.[Code], 1, ?) = ?"), {int(strCode.size()), strCode}}));
}

std::optional<QueryResult> ProductWeightStore::areaProductWeightsBeside(const QString& area, const QDate& date) const {
    return readRowsBeside(areaProductWeights(area, date, {}));
}

bool ProductWeightStore::SaveProdWeight(int EstSN, const QString& ProdCode, const QDate& WeightDate, double dblWeight,
                                        double dblShare) const {
    // The values are wrapped as optionals to pick the other overload; plain doubles would call
    // this method again without end. A share the caller leaves to its default is thus written as
    // 0, not left out.
    return SaveProdWeight(EstSN, ProdCode, WeightDate, std::optional<double>(dblWeight),
                          std::optional<double>(dblShare));
}

bool ProductWeightStore::SaveProdWeight(int EstSN, const QString& ProdCode, const QDate& WeightDate,
                                        std::optional<double> weight, std::optional<double> share) const {
    // Also keeps the SET list below from being empty, which would make the UPDATE invalid SQL.
    if (!weight && !share)
        return true;
    const auto of = [&](const char* value) {
        return QStringLiteral("The %1 of %2 of outlet %3 at %4")
            .arg(QString::fromLatin1(value), ProdCode)
            .arg(EstSN)
            .arg(dateToDay(WeightDate));
    };
    // Both checks run outside falseUnlessAnotherUsersSave, so a refused value reaches the caller
    // as an error and does not turn into a plain false.
    if (weight)
        BelowZero::requireWeight(*weight, [&] { return of("weight"); });
    if (share)
        BelowZero::requireWeight(*share, [&] { return of("share"); });
    // A Null that still carries the type double, for binding a value that was left out.
    const QVariant nothing(QMetaType::fromType<double>());
    return SaveClash::falseUnlessAnotherUsersSave("SaveProdWeight", [&] {
        inTransaction([&](Transaction& tx) {
            // Taken before the UPDATE, because the count of rows it changes decides whether to
            // insert.
            RecordLocks().productWeights({{EstSN, ProdCode, WeightDate}}).take(tx);
            // Just the given values enter the SET list, and the key's values follow them to match
            // the WHERE clause. With a share of 0.25 alone the text is "SET Share = ?" and the
            // values are 0.25, outlet, code, date, so the stored weight is not touched.
            QStringList set;
            QVariantList params;
            if (weight) {
                set << QStringLiteral("Weight = ?");
                params << *weight;
            }
            if (share) {
                set << QStringLiteral("Share = ?");
                params << *share;
            }
            params << EstSN << ProdCode << WeightDate;
            QSqlQuery updated = tx.exec({QStringLiteral("UPDATE tblProdWeight SET ") + set.join(QStringLiteral(", ")) +
                                             QStringLiteral(" WHERE EstSN = ? AND [Code] = ? AND [Date] = ?"),
                                         params});
            // Leaves the transaction's function, not SaveProdWeight; a count of 0 means the row is
            // missing and goes on to the INSERT.
            if (updated.numRowsAffected() > 0)
                return;
            tx.exec({QStringLiteral("INSERT INTO tblProdWeight (EstSN, [Code], [Date], Weight, Share) "
                                    "VALUES (?, ?, ?, ?, ?)"),
                     {EstSN, ProdCode, WeightDate, weight ? QVariant(*weight) : nothing,
                      share ? QVariant(*share) : nothing}});
        });
    });
}

bool ProductWeightStore::DelWeightByDate(const QDate& iDate) const {
    inTransaction([&](Transaction& tx) {
        // One condition serves the lock and the DELETE, so the rows held are the rows removed. A
        // date without rows also answers true; a failure leaves as an error.
        const SqlStatement ofDate(QStringLiteral("[Date] = ?"), {iDate});
        RecordLocks().rowsWhere(QStringLiteral("tblProdWeight"), ofDate).take(tx);
        tx.exec({QStringLiteral("DELETE FROM tblProdWeight WHERE ") + ofDate.text, ofDate.params});
    });
    return true;
}

QList<QDate> ProductWeightStore::prodWeightDates() const {
    const QueryResult rows =
        readRows("SELECT DISTINCT [Date] FROM tblProdWeight WHERE [Date] IS NOT NULL ORDER BY [Date]");
    QList<QDate> dates;
    // toDate brings both forms a date may arrive in, ISO text or a date value, to a QDate.
    for (int r = 0; !rows.isEmpty() && r < rows.rowCount(); ++r)
        dates << toDate(rows.cell(r, 0));
    return dates;
}

QVariantList ProductWeightStore::GetProdWeight(int EstSN, const QString& iCode, const QDate& iDate) const {
    return guarded("GetProdWeight", [&] {
        const QueryResult rows = readRows({QStringLiteral("SELECT Weight, Share FROM tblProdWeight "
                                                          "WHERE EstSN = ? AND [Code] = ? AND [Date] = ?"),
                                           {EstSN, iCode, iDate}});
        // The zeros stand for a missing row. A row that exists comes back as stored, so its weight
        // or share may be Null.
        if (rows.isEmpty())
            return QVariantList{0, 0};
        return QVariantList{rows.cell(0, 0), rows.cell(0, 1)};
    });
}

bool ProductWeightStore::SaveProdWeightArr(const QueryResult& inArr) const {
    if (inArr.isEmpty())
        return true;
    // Weight and Share sit at fields 3 and 4 in both layouts; the date alone moves, from field 2
    // of five to field 5 of six.
    const int dateField = inArr.fieldCount() == 5 ? 2 : 5;
    // The whole array is checked before the first write, so a negative share in the tenth row
    // stops the save with nothing changed. Rows that the loop below would skip as repeats are
    // checked as well, and a cell that does not read as a number is passed over here.
    for (int r = 0; r < inArr.rowCount(); ++r)
        for (const std::pair<int, const char*>& field : {std::pair{3, "weight"}, std::pair{4, "share"}}) {
            bool ok = false;
            const double number = readNumber(inArr.cell(r, field.first), &ok);
            if (ok)
                BelowZero::requireWeight(number, [&] {
                    return QStringLiteral("The %1 of %2 of outlet %3")
                        .arg(QString::fromLatin1(field.second), inArr.cell(r, 1).toString(),
                             inArr.cell(r, 0).toString());
                });
        }
    bool allWritten = true;
    QSet<QPair<int, QString>> done;
    for (int r = 0; r < inArr.rowCount(); ++r) {
        const QVariant estSN = inArr.cell(r, 0);
        const QVariant code = inArr.cell(r, 1);
        // A row without an outlet or a code, such as a spare empty row, is skipped and does not
        // count as failed.
        if (!estSN.isValid() || estSN.isNull() || !code.isValid() || code.isNull())
            continue;
        const QPair<int, QString> key(estSN.toInt(), code.toString());
        if (done.contains(key))
            continue;
        // Marked before the write, so a later repeat of the key is not tried even if this one
        // fails. With outlet 7, code "12" listed at weight 3 and again at weight 5, every stored
        // row of that pair gets 3.
        done.insert(key);
        try {
            // Each key has a transaction of its own: a failure undoes that key alone, the others
            // stay written, and the loop goes on with the next.
            inTransaction([&](Transaction& tx) {
                const SqlStatement ofCode(QStringLiteral("EstSN = ? AND [Code] = ?"), {key.first, key.second});
                RecordLocks().rowsWhere(QStringLiteral("tblProdWeight"), ofCode).take(tx);
                tx.exec(
                    {QStringLiteral("UPDATE tblProdWeight SET [Date] = ?, Weight = ?, Share = ? WHERE ") + ofCode.text,
                     QVariantList{toDate(inArr.cell(r, dateField)), inArr.cell(r, 3), inArr.cell(r, 4)} +
                         ofCode.params});
            });
        } catch (const AppError&) {
            allWritten = false;
        }
    }
    return allWritten;
}
