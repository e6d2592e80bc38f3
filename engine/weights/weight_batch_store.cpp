#include "engine/weights/weight_batch_store.h"

#include "engine/store/below_zero.h"
#include "engine/store/bulk_insert.h"
#include "engine/store/native_sql.h"
#include "engine/store/record_locks.h"
#include "engine/store/stepped_work.h"
#include "platform/db/connections.h"

#include <QSet>
#include <algorithm>

namespace {

const QString kStage = QStringLiteral("vad_weight_stage");

// A batch this large takes the database long enough to be worth a thread of its own.
constexpr size_t kRowsWorthAThread = 5000;

// The row a write addresses, as its single-row operation finds it.
struct RowKey {
    int kind;
    int estSN;
    QString code;
    qint64 day;
    bool operator==(const RowKey&) const = default;
};

size_t qHash(const RowKey& key, size_t seed = 0) { return qHashMulti(seed, key.kind, key.estSN, key.code, key.day); }

RowKey rowKey(const WeightWrite& w) {
    switch (w.kind) {
    case WeightWrite::Kind::Product: return {int(w.kind), w.estSN, w.code, w.date.toJulianDay()};
    case WeightWrite::Kind::Outlet: return {int(w.kind), w.estSN, {}, 0};
    case WeightWrite::Kind::Adjusted:
    case WeightWrite::Kind::OutletAtDate: break;
    }
    return {int(w.kind), w.estSN, {}, w.date.toJulianDay()};
}

// The value of a write for the user: "The weight of 11.01.11.1_02a of outlet 12 at 1 Jan 2000".
QString valueOf(const WeightWrite& w, const QString& value) {
    const QString at = QStringLiteral(" of outlet %1 at %2").arg(w.estSN).arg(dateToDay(w.date));
    switch (w.kind) {
    case WeightWrite::Kind::Product: return QStringLiteral("The %1 of %2").arg(value, w.code) + at;
    case WeightWrite::Kind::Adjusted: return QStringLiteral("The adjusted weight") + at;
    case WeightWrite::Kind::Outlet:
    case WeightWrite::Kind::OutletAtDate: break;
    }
    return QStringLiteral("The outlet weight") + at;
}

// No weight or share of the batch below 0, before anything is written; failedKind then
// the kind of the one refused.
void requireNoneBelowZero(const std::vector<WeightWrite>& writes, WeightWrite::Kind& failedKind) {
    for (const WeightWrite& w : writes) {
        failedKind = w.kind;
        BelowZero::requireWeight(w.weight, [&] { return valueOf(w, QStringLiteral("weight")); });
        if (w.kind == WeightWrite::Kind::Product)
            BelowZero::requireWeight(w.share, [&] { return valueOf(w, QStringLiteral("share")); });
    }
}

// The last write of each row in the batch, in the order of the batch.
std::vector<const WeightWrite*> lastOfEachRow(const std::vector<WeightWrite>& writes) {
    QSet<RowKey> seen;
    seen.reserve(qsizetype(writes.size()));
    std::vector<const WeightWrite*> rows;
    rows.reserve(writes.size());
    for (auto it = writes.rbegin(); it != writes.rend(); ++it) {
        RowKey key = rowKey(*it);
        if (seen.contains(key))
            continue;
        seen.insert(std::move(key));
        rows.push_back(&*it);
    }
    std::reverse(rows.begin(), rows.end());
    return rows;
}

}  // namespace

// A batch of a national run takes the database seconds a statement: those statements run
// on the transaction's own handle in a work of whileStepping while the screens paint
// (other commands are refused while the transaction is open). A small batch, as one
// outlet's, runs as every statement of the windows' thread does (besideTheWindows).
void WeightBatchStore::runStatements(Transaction& tx, size_t rows, const QList<SqlStatement>& statements) const {
    if (rows < kRowsWorthAThread) {
        for (const SqlStatement& s : statements)
            tx.exec(s);
        return;
    }
    const NativeHandle handle(tx.database(), tx.dialect());
    whileStepping(host(), [&] { nativeExec(handle, statements); });
}

// The stage lives as long as the connection; made again when a rolled-back transaction
// took it along.
void WeightBatchStore::ensureStage() const {
    QSqlQuery rs = Connections::emptyQuery();
    DataReader(QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS %1 (Kind INTEGER, EstSN INTEGER, [Code] TEXT, "
                              "[Date] DATE, OldDate DATE, HasRow INTEGER, AtDate INTEGER, Weight DOUBLE PRECISION, "
                              "Share DOUBLE PRECISION)")
                   .arg(kStage),
               rs);
}

void WeightBatchStore::holdForRun(const QStringList& tables) const {
    inTransaction([&](Transaction& tx) {
        RecordLocks locks;
        for (const QString& table : tables)
            locks.rowsWhere(table);
        locks.take(tx);
    });
}

void WeightBatchStore::applyWeightWrites(const std::vector<WeightWrite>& writes, WeightWrite::Kind& failedKind,
                                         bool productRowsAreNew) const {
    if (writes.empty())
        return;
    requireNoneBelowZero(writes, failedKind);
    failedKind = WeightWrite::Kind::Product;
    ensureStage();
    std::vector<const WeightWrite*> rows;
    std::vector<const WeightWrite*> added;  // product rows written straight into their table
    // A kind the batch has none of costs no statement: each would scan the whole stage.
    bool products = false, outlets = false, adjusted = false, atDate = false;
    auto shape = [&] {
        rows = lastOfEachRow(writes);
        if (productRowsAreNew) {
            const auto others = std::stable_partition(rows.begin(), rows.end(), [](const WeightWrite* w) {
                return w->kind == WeightWrite::Kind::Product;
            });
            added.assign(rows.begin(), others);
            rows.erase(rows.begin(), others);
        }
        for (const WeightWrite* w : rows) {
            products = products || w->kind == WeightWrite::Kind::Product;
            outlets = outlets || w->kind == WeightWrite::Kind::Outlet;
            adjusted = adjusted || w->kind == WeightWrite::Kind::Adjusted;
            atDate = atDate || w->kind == WeightWrite::Kind::OutletAtDate;
        }
    };
    // Finding the last write of each row of a national batch takes tenths of a second.
    if (writes.size() < kRowsWorthAThread)
        shape();
    else
        whileStepping(host(), shape);
    inTransaction([&](Transaction& tx) {
        if (!rows.empty())
            tx.exec(tx.dialect().emptyTable(kStage));
        const NativeHandle handle(tx.database(), tx.dialect());
        auto insert = [&](const QString& table, const QStringList& columns, bool withKind,
                          const std::vector<const WeightWrite*>& list) {
            if (list.empty())
                return;
            bulkInsert(handle, table, columns, int(list.size()), [&](int i, QVariantList& v) {
                const WeightWrite& w = *list[size_t(i)];
                if (withKind)
                    v << int(w.kind);
                v << w.estSN << w.code << (w.date.isValid() ? QVariant(w.date) : QVariant(QMetaType::fromType<QDate>()))
                  << w.weight << w.share;
            });
        };
        auto stage = [&] {
            insert(QStringLiteral("tblProdWeight"), {"EstSN", "[Code]", "[Date]", "Weight", "Share"}, false, added);
            insert(kStage, {"Kind", "EstSN", "[Code]", "[Date]", "Weight", "Share"}, true, rows);
        };
        // Staging a national batch takes a few tenths of a second, a small one may wait on
        // the database: beside the event loop either way, as the statements below.
        besideTheWindows(
            &host(), [&] { return waitOn(tx.database(), QStringLiteral("INSERT INTO ") + kStage); }, stage);
        // Every stored row the batch writes is locked before its first write, in the one
        // lock order (on the connection, whose statements wait beside the windows too); a
        // table the batch does not write is not named (even a lock of no row takes a lock
        // of its table).
        RecordLocks locks;
        // An outlet's row first: its weight row or a product's may not be stored yet
        // (outletWeightLocks, RecordLocks::productWeights).
        if (products || outlets || atDate)
            locks.rowsWhere(QStringLiteral("tblEst"),
                            QStringLiteral("EstSN IN (SELECT EstSN FROM %1 WHERE Kind IN (1, 2, 4))").arg(kStage));
        if (outlets || adjusted || atDate)
            locks.rowsWhere(QStringLiteral("tblEstWeight"),
                            QStringLiteral("EstSN IN (SELECT EstSN FROM %1 WHERE Kind IN (2, 3, 4))").arg(kStage));
        if (products)
            locks.rowsWhere(QStringLiteral("tblProdWeight"),
                            QStringLiteral("EXISTS (SELECT 1 FROM %1 AS s WHERE s.Kind = 1 AND s.EstSN = "
                                           "tblProdWeight.EstSN AND s.[Code] = tblProdWeight.[Code] AND "
                                           "s.[Date] = tblProdWeight.[Date])")
                                .arg(kStage));
        locks.take(tx);
        // Product weights: the row of that outlet, code and date, added when missing.
        if (products)
            runStatements(tx, rows.size(),
                          {QStringLiteral("UPDATE tblProdWeight SET Weight = s.Weight, Share = s.Share FROM %1 AS s "
                                          "WHERE s.Kind = 1 AND tblProdWeight.EstSN = s.EstSN "
                                          "AND tblProdWeight.[Code] = s.[Code] AND tblProdWeight.[Date] = s.[Date]")
                               .arg(kStage),
                           QStringLiteral("INSERT INTO tblProdWeight (EstSN, [Code], [Date], Weight, Share) "
                                          "SELECT s.EstSN, s.[Code], s.[Date], s.Weight, s.Share FROM %1 AS s "
                                          "WHERE s.Kind = 1 AND NOT EXISTS (SELECT 1 FROM tblProdWeight AS t "
                                          "WHERE t.EstSN = s.EstSN AND t.[Code] = s.[Code] AND t.[Date] = s.[Date])")
                               .arg(kStage)});
        // Outlet weights as SaveEstWeight writes them: the outlet's row at the date, else
        // its first row by date, is rewritten, or a row added; at exactly the date
        // (OutletAtDate), the row there, or a row added. Rows an outlet holds twice at one
        // date (earlier versions wrote such) are rewritten together and then made one, so
        // that no sum over the date counts the outlet twice.
        failedKind = WeightWrite::Kind::Outlet;
        QList<SqlStatement> outletStatements;
        if (outlets)
            outletStatements << QStringLiteral(
                                    "UPDATE %1 SET HasRow = (SELECT COUNT(*) FROM tblEstWeight AS w "
                                    "WHERE w.EstSN = %1.EstSN), OldDate = COALESCE((SELECT w.[Date] FROM tblEstWeight "
                                    "AS w WHERE w.EstSN = %1.EstSN AND w.[Date] = %1.[Date] LIMIT 1), (SELECT w.[Date] "
                                    "FROM tblEstWeight AS w WHERE w.EstSN = %1.EstSN ORDER BY w.[Date] LIMIT 1)) "
                                    "WHERE Kind = 2")
                                    .arg(kStage);
        if (atDate)
            outletStatements << QStringLiteral("UPDATE %1 SET HasRow = (SELECT COUNT(*) FROM tblEstWeight AS w WHERE "
                                               "w.EstSN = %1.EstSN AND w.[Date] = %1.[Date]), OldDate = [Date] "
                                               "WHERE Kind = 4")
                                    .arg(kStage);
        if (outlets || atDate)
            runStatements(
                tx, rows.size(),
                outletStatements +
                    QList<SqlStatement>{
                        QStringLiteral("UPDATE tblEstWeight SET [Date] = s.[Date], EstWeight = s.Weight, "
                                       "EstAdjWeight = s.Weight FROM %1 AS s WHERE s.Kind IN (2, 4) AND s.HasRow > 0 "
                                       "AND tblEstWeight.EstSN = s.EstSN AND tblEstWeight.[Date] IS NOT DISTINCT FROM "
                                       "s.OldDate")
                            .arg(kStage),
                        QStringLiteral("INSERT INTO tblEstWeight (EstSN, [Date], EstWeight, EstAdjWeight) SELECT "
                                       "EstSN, [Date], Weight, Weight FROM %1 WHERE Kind IN (2, 4) AND HasRow = 0")
                            .arg(kStage),
                        QStringLiteral("UPDATE %1 SET AtDate = (SELECT COUNT(*) FROM tblEstWeight AS w WHERE w.EstSN "
                                       "= %1.EstSN AND w.[Date] = %1.[Date]) WHERE Kind IN (2, 4)")
                            .arg(kStage),
                        // Every row of the outlet at the date carries what the write put there.
                        QStringLiteral("DELETE FROM tblEstWeight WHERE EXISTS (SELECT 1 FROM %1 AS s WHERE s.Kind IN "
                                       "(2, 4) AND s.AtDate > 1 AND s.EstSN = tblEstWeight.EstSN AND s.[Date] = "
                                       "tblEstWeight.[Date])")
                            .arg(kStage),
                        QStringLiteral("INSERT INTO tblEstWeight (EstSN, [Date], EstWeight, EstAdjWeight) SELECT "
                                       "EstSN, [Date], Weight, Weight FROM %1 WHERE Kind IN (2, 4) AND AtDate > 1")
                            .arg(kStage)});
        // Adjusted weights: the outlet's row of exactly that date; nothing is added.
        failedKind = WeightWrite::Kind::Adjusted;
        if (adjusted)
            runStatements(tx, rows.size(),
                          {QStringLiteral(
                               "UPDATE tblEstWeight SET EstAdjWeight = s.Weight FROM %1 AS s WHERE s.Kind = 3 "
                               "AND tblEstWeight.EstSN = s.EstSN AND tblEstWeight.[Date] = s.[Date]")
                               .arg(kStage)});
        if (!rows.empty())
            tx.exec(tx.dialect().emptyTable(kStage));
    });
}
