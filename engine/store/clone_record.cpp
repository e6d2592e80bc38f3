#include "engine/store/clone_record.h"

namespace {

// Two columns alike, Null alike Null.
QString alike(const QString& a, const QString& b) {
    return QStringLiteral("(%1 = %2 OR (%1 IS NULL AND %2 IS NULL))").arg(a, b);
}

// A table whose rows of the variety a clone copies, and how its record tells them.
struct CopiedTable {
    QString table;
    QString recordColumns;  // of tblClone, filled at the copy
    QString rowColumns;     // of the table, which they take
    QString stillAsCopied;  // beyond the key and stamp recorded
};

const QList<CopiedTable>& copiedTables() {
    static const QList<CopiedTable> tables = {
        {QStringLiteral("tblPrice"), QStringLiteral("[Date], Stamp"), QStringLiteral("[Date], Updated"), {}},
        {QStringLiteral("tblProdWeight"), QStringLiteral("[Date]"), QStringLiteral("[Date]"),
         QStringLiteral("tblProdWeight.Weight = 0 AND tblProdWeight.Share = 0")},
        {QStringLiteral("tblReport"),
         QStringLiteral("[Date], CompileMethod, ImputeFormula, Stamp"),
         QStringLiteral("Curr_Date, CompileMethod, ImputeFormula, Report_Date"),
         {}},
    };
    return tables;
}

// Where a row of the table, of the outlet and code the statement names, is still one the
// clone's making copied: its record holds its key and stamp as they are now.
QString stillCopied(const CopiedTable& t) {
    QStringList matches;
    const QStringList recorded = t.recordColumns.split(QStringLiteral(", "));
    const QStringList columns = t.rowColumns.split(QStringLiteral(", "));
    for (qsizetype i = 0; i < recorded.size(); ++i)
        matches << alike(QStringLiteral("c.") + recorded.at(i), t.table + QLatin1Char('.') + columns.at(i));
    QString condition = QStringLiteral("EXISTS (SELECT 1 FROM tblClone c WHERE c.EstSN = %1.EstSN AND c.[Code] = "
                                       "%1.[Code] AND c.CopyOf = '%1' AND %2)")
                            .arg(t.table, matches.join(QStringLiteral(" AND ")));
    if (!t.stillAsCopied.isEmpty())
        condition += QStringLiteral(" AND ") + t.stillAsCopied;
    return condition;
}

const QString kOfCode = QStringLiteral(" WHERE EstSN = ? AND [Code] = ?");

// The clone's variety-code entry, recorded as made by its copy.
const QString kEntryMade = QStringLiteral("EXISTS (SELECT 1 FROM tblClone WHERE EstSN = ? AND [Code] = ? AND "
                                          "CopyOf = 'tblCountryVCode')");

}  // namespace

namespace CloneRecord {

void recordCopy(Transaction& tx, int estSN, const QString& source, const QString& clone, bool varietyCodeAdded) {
    tx.exec(
        {"INSERT INTO tblClone (EstSN, [Code], Source, CopyOf) VALUES (?, ?, ?, 'tblProd')", {estSN, clone, source}});
    for (const CopiedTable& t : copiedTables())
        tx.exec({QStringLiteral("INSERT INTO tblClone (EstSN, [Code], Source, CopyOf, %2) SELECT EstSN, [Code], ?, "
                                "'%1', %3 FROM %1")
                         .arg(t.table, t.recordColumns, t.rowColumns) +
                     kOfCode,
                 {source, estSN, clone}});
    if (varietyCodeAdded)
        tx.exec({"INSERT INTO tblClone (EstSN, [Code], Source, CopyOf) VALUES (?, ?, ?, 'tblCountryVCode')",
                 {estSN, clone, source}});
}

SqlStatement sourceRead(int estSN, const QString& code) {
    return {QStringLiteral("SELECT Source FROM tblClone") + kOfCode + QStringLiteral(" AND CopyOf = 'tblProd'"),
            {estSN, code}};
}

QList<SqlStatement> holdingsReads(int estSN, const QString& code) {
    QList<SqlStatement> reads;
    for (const CopiedTable& t : copiedTables())
        reads.append({QStringLiteral("SELECT COUNT(*), SUM(CASE WHEN %1 THEN 1 ELSE 0 END) FROM %2")
                              .arg(stillCopied(t), t.table) +
                          kOfCode,
                      {estSN, code}});
    // No other outlet's basket holds the code: the entry goes with the clone.
    reads.append({QStringLiteral("SELECT 1 WHERE ") + kEntryMade +
                      QStringLiteral(" AND EXISTS (SELECT 1 FROM tblCountryVCode WHERE vCode = ?) AND NOT EXISTS "
                                     "(SELECT 1 FROM tblProd WHERE [Code] = ? AND EstSN <> ?)"),
                  {estSN, code, code, code, estSN}});
    return reads;
}

CloneHoldings holdings(const QString& source, const QList<QueryResult>& reads) {
    CloneHoldings held;
    held.clone = true;
    held.source = source;
    int* const copied[] = {&held.prices, &held.weights, &held.reports};
    int* const since[] = {&held.pricesSince, &held.weightsSince, &held.reportsSince};
    for (int t = 0; t < 3; ++t) {
        const QueryResult counts = reads.value(t);
        const int all = counts.isEmpty() ? 0 : counts.cell(0, 0).toInt();
        *copied[t] = counts.isEmpty() ? 0 : counts.cell(0, 1).toInt();
        *since[t] = all - *copied[t];
    }
    held.varietyCode = !reads.value(3).isEmpty();
    return held;
}

void removeCopy(Transaction& tx, int estSN, const QString& code) {
    for (const CopiedTable& t : copiedTables())
        tx.exec({QStringLiteral("DELETE FROM ") + t.table + kOfCode + QStringLiteral(" AND ") + stillCopied(t),
                 {estSN, code}});
    // Its entry, made by the copy, which no outlet's basket holds any more.
    tx.exec({QStringLiteral("DELETE FROM tblCountryVCode WHERE vCode = ? AND ") + kEntryMade +
                 QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM tblProd WHERE [Code] = ?)"),
             {code, estSN, code, code}});
    tx.exec({QStringLiteral("DELETE FROM tblClone") + kOfCode, {estSN, code}});
}

}  // namespace CloneRecord
