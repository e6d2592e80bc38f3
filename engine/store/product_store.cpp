#include "engine/store/product_store.h"

#include "engine/store/below_zero.h"
#include "engine/store/clone_record.h"
#include "engine/store/record_locks.h"
#include "engine/store/schema_upgrade.h"

namespace {

// The product code a variety belongs to: a level-6 code, "_" and the level-7 code.
constexpr int kProductCodeLength = 13;

// The tables of an outlet's basket: its products and varieties, their prices and weights.
const QStringList kBasketTables = {QStringLiteral("tblProd"), QStringLiteral("tblPrice"),
                                   QStringLiteral("tblProdWeight")};
// The tables that hold an outlet's rows under a product or variety code (tblClone too,
// where the database keeps it).
const QStringList kCodeTables = kBasketTables + QStringList{QStringLiteral("tblReport")};
const QString kVarietyCodes = QStringLiteral("tblCountryVCode");

QVariant textOrNull(const QString& text) {
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

// The outlet's rows under any of codes.
SqlStatement ofCodes(int estSN, const QStringList& codes) {
    SqlStatement condition(QStringLiteral("EstSN = ? AND [Code] IN (%1)")
                               .arg(QStringList(codes.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                           {estSN});
    for (const QString& code : codes)
        condition.params << code;
    return condition;
}

QVariant numberOrNull(const std::optional<double>& value) {
    return value ? QVariant(*value) : QVariant(QMetaType::fromType<double>());
}

}  // namespace

bool ProductStore::ProdExist(int EstSN, const QString& code) const {
    return guarded("ProdExist", [&] {
        return readValue({"SELECT 1 FROM tblProd WHERE EstSN = ? AND [Code] = ?", {EstSN, code.trimmed()}}).isValid();
    });
}

QString ProductStore::tableHoldingCode(int EstSN, const QString& code, const QStringList& tables) const {
    for (const QString& table : tables) {
        const SqlStatement probe(QStringLiteral("SELECT 1 FROM %1 WHERE EstSN = ? AND [Code] = ?").arg(table),
                                 {EstSN, code});
        if (readValue(probe).isValid())
            return table;
    }
    return {};
}

bool ProductStore::keepsClones() const { return SchemaUpgrade::keepsCloneRecord(connection(), dialect(), &host()); }

QStringList ProductStore::codeTables() const {
    QStringList tables = kCodeTables;
    if (keepsClones())
        tables << QStringLiteral("tblClone");
    return tables;
}

bool ProductStore::SaveProd(const ProductRow& arrProd, ProductParts parts) const {
    const QString code = arrProd.code.trimmed();
    if (code.isEmpty() || arrProd.estSN == 0)
        return false;
    const int estSN = arrProd.estSN;
    const bool priced = PriceExist(estSN, code);
    return guarded("SaveProd", [&] {
        if (!arrProd.isVariety && arrProd.prodSN <= 0)
            throw AppError(ErrorNumber::InvalidArgument,
                           QStringLiteral("The product %1 has no product number.").arg(code));
        if (!arrProd.weightDate.isValid())
            throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("The row %1 has no weight date.").arg(code));
        inTransaction([&](Transaction& tx) {
            RecordLocks()
                .records(QStringLiteral("tblPrice"), priceKeyColumns(), {{estSN, code, arrProd.weightDate}})
                .records(QStringLiteral("tblProd"), RecordLocks::keyOf(QStringLiteral("tblProd")), {{estSN, code}})
                .productWeights({{estSN, code, arrProd.weightDate}})
                .take(tx);
            if (parts.record)
                writeProductRecord(tx, arrProd);
            if (parts.weight)
                writeWeightRecord(tx, arrProd);
            // Every product and variety keeps a price row: the price screens list them through it.
            if (!priced)
                SaveObs(code, estSN, arrProd.weightDate, 0.0);
        });
        return true;
    });
}

void ProductStore::writeProductRecord(Transaction& tx, const ProductRow& arrProd) {
    const QString code = arrProd.code.trimmed();
    const int estSN = arrProd.estSN;
    QVariant group = arrProd.prodSN;
    if (arrProd.isVariety) {
        const QString product = code.left(kProductCodeLength);
        QSqlQuery owner =
            tx.exec({"SELECT ProdSN FROM tblProd WHERE EstSN = ? AND [Code] = ? AND IsProd = TRUE", {estSN, product}});
        if (!owner.next())
            throw AppError(ErrorNumber::Refused,
                           QStringLiteral("The variety %1 cannot be saved: its product %2 is not stored for "
                                          "this outlet. Save the product first.")
                               .arg(code, product));
        group = owner.value(0);
    }
    tx.exec({"INSERT INTO tblProd (EstSN, [Code], ProdSN, [Group], IsProd, [Desc], [Unit], Excl_imputation) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?) "
             "ON CONFLICT (EstSN, [Code]) DO UPDATE SET ProdSN = excluded.ProdSN, [Group] = excluded.[Group], "
             "IsProd = excluded.IsProd, [Desc] = COALESCE(excluded.[Desc], tblProd.[Desc]), "
             "[Unit] = COALESCE(excluded.[Unit], tblProd.[Unit]), Excl_imputation = excluded.Excl_imputation",
             {estSN, code, arrProd.isVariety ? 0 : arrProd.prodSN, group, !arrProd.isVariety, textOrNull(arrProd.desc),
              textOrNull(arrProd.unit), !arrProd.active}});
}

void ProductStore::writeWeightRecord(Transaction& tx, const ProductRow& arrProd) {
    const QString code = arrProd.code.trimmed();
    const int estSN = arrProd.estSN;
    for (const std::pair<std::optional<double>, const char*>& value :
         {std::pair{arrProd.weight, "weight"}, std::pair{arrProd.share, "share"}})
        if (value.first)
            BelowZero::requireWeight(*value.first, [&] {
                return QStringLiteral("The %1 of %2 of outlet %3")
                    .arg(QString::fromLatin1(value.second), code)
                    .arg(estSN);
            });
    const QVariant weight = numberOrNull(arrProd.weight);
    const QVariant share = numberOrNull(arrProd.share);
    QSqlQuery updated = tx.exec({"UPDATE tblProdWeight SET Weight = COALESCE(?, Weight), "
                                 "Share = COALESCE(?, Share) WHERE EstSN = ? AND [Code] = ? AND [Date] = ?",
                                 {weight, share, estSN, code, arrProd.weightDate}});
    if (updated.numRowsAffected() <= 0)
        tx.exec({"INSERT INTO tblProdWeight (EstSN, [Code], [Date], Weight, Share) VALUES (?, ?, ?, ?, ?)",
                 {estSN, code, arrProd.weightDate, weight, share}});
}

void ProductStore::requireCodeFree(int EstSN, const QString& oldCode, const QString& newCode) const {
    if (newCode.isEmpty())
        throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("The new code is empty."));
    if (!tableHoldingCode(EstSN, newCode, codeTables()).isEmpty())
        throw AppError(
            ErrorNumber::Refused,
            QStringLiteral("The code %1 is already used in this outlet; %2 was not renamed.").arg(newCode, oldCode));
}

void ProductStore::addCodeLocks(RecordLocks& locks, int EstSN, const QStringList& codes) const {
    if (codes.isEmpty())
        return;
    for (const QString& table : codeTables())
        locks.rowsWhere(table, ofCodes(EstSN, codes));
    // Their variety-code entries, which a rename or a clone's delete may move or remove.
    QList<QVariantList> entries;
    for (const QString& code : codes)
        entries.append({code});
    locks.records(kVarietyCodes, RecordLocks::keyOf(kVarietyCodes), entries);
}

void ProductStore::addBasketLocks(RecordLocks& locks, int EstSN, const QStringList& codes) {
    if (codes.isEmpty())
        return;
    for (const QString& table : kBasketTables)
        locks.rowsWhere(table, ofCodes(EstSN, codes));
}

void ProductStore::lockCodes(Transaction& tx, int EstSN, const QStringList& codes) const {
    RecordLocks locks;
    addCodeLocks(locks, EstSN, codes);
    locks.take(tx);
}

void ProductStore::moveCode(Transaction& tx, int EstSN, const QString& oldCode, const QString& newCode) const {
    const QStringList tables = codeTables();
    for (const QString& table : tables)
        tx.exec({QStringLiteral("UPDATE %1 SET [Code] = ? WHERE EstSN = ? AND [Code] = ?").arg(table),
                 {newCode, EstSN, oldCode}});
    // The outlet's clones of the code name it by its new one.
    if (tables.contains(QStringLiteral("tblClone")))
        tx.exec({"UPDATE tblClone SET Source = ? WHERE EstSN = ? AND Source = ?", {newCode, EstSN, oldCode}});
}

void ProductStore::moveVarietyCodeEntry(Transaction& tx, const QString& oldCode, const QString& newCode) {
    // Where no basket holds the old code any more and the new one has none of its own: the
    // entry would stand under a code nobody uses, and the renamed variety's would be missing.
    // A product's new code takes its varieties' entries under it as their parent.
    tx.exec({"UPDATE tblCountryVCode SET vCode = ?, vParent = CASE WHEN vParent = ? THEN ? ELSE vParent END "
             "WHERE vCode = ? AND NOT EXISTS (SELECT 1 FROM tblProd WHERE [Code] = ?) "
             "AND NOT EXISTS (SELECT 1 FROM tblCountryVCode e WHERE e.vCode = ?)",
             {newCode, oldCode.left(kProductCodeLength), newCode.left(kProductCodeLength), oldCode, oldCode, newCode}});
}

bool ProductStore::UpdateProdCode(int EstSN, const QString& OldProdCode, const QString& NewProdCode) const {
    if (OldProdCode.trimmed() == NewProdCode.trimmed())
        return false;
    return UpdateProdCodes(EstSN, {{OldProdCode, NewProdCode}});
}

bool ProductStore::UpdateProdCodes(int EstSN, const QList<std::pair<QString, QString>>& renames) const {
    QList<std::pair<QString, QString>> moves;
    QStringList leaving;
    for (const auto& [oldCode, newCode] : renames)
        if (oldCode.trimmed() != newCode.trimmed()) {
            moves.append({oldCode.trimmed(), newCode.trimmed()});
            leaving << oldCode.trimmed();
        }
    // Taken as one: a new code may be one that another of them gives up (a product
    // taking the code of one renamed further down, or two swapping theirs), so every
    // code is first set aside under a name no code has, then given its new one.
    const auto aside = [](const QString& oldCode) { return QChar(0x1f) + oldCode; };
    return guarded("UpdateProdCode", [&] {
        for (const auto& [oldCode, newCode] : moves)
            if (!leaving.contains(newCode))
                requireCodeFree(EstSN, oldCode, newCode);
        inTransaction([&](Transaction& tx) {
            QStringList codes;
            for (const auto& [oldCode, newCode] : moves)
                codes << oldCode << newCode;
            lockCodes(tx, EstSN, codes);
            for (const auto& [oldCode, newCode] : moves)
                moveCode(tx, EstSN, oldCode, aside(oldCode));
            for (const auto& [oldCode, newCode] : moves)
                moveCode(tx, EstSN, aside(oldCode), newCode);
            for (const auto& [oldCode, newCode] : moves)
                moveVarietyCodeEntry(tx, oldCode, newCode);
        });
        return true;
    });
}

CloneHoldings ProductStore::cloneHoldings(int EstSN, const QString& ProdCode) const {
    const QString code = ProdCode.trimmed();
    return guarded("cloneHoldings", [&] {
        if (!keepsClones())
            return CloneHoldings{};
        const QueryResult source = readRows(CloneRecord::sourceRead(EstSN, code));
        if (source.isEmpty())
            return CloneHoldings{};
        QList<QueryResult> reads;
        for (const SqlStatement& read : CloneRecord::holdingsReads(EstSN, code))
            reads << readRows(read);
        return CloneRecord::holdings(source.cell(0, 0).toString(), reads);
    });
}

bool ProductStore::DelProd(int EstSN, const QString& ProdCode, const RecordWrite* checked) const {
    const QString code = ProdCode.trimmed();
    return SaveClash::falseUnlessAnotherUsersSave("DelProd", [&] {
        inTransaction([&](Transaction& tx) {
            const QVariantList key{EstSN, code};
            // A clone known by its making, its record held as it is read (any other variety
            // keeps its rows): every row of its code is locked, for its copy goes with it.
            bool clone = false;
            if (keepsClones()) {
                RecordLocks()
                    .rowsWhere(QStringLiteral("tblClone"), {QStringLiteral("EstSN = ? AND [Code] = ?"), key})
                    .take(tx);
                clone = tx.exec(CloneRecord::sourceRead(EstSN, code)).next();
            }
            RecordLocks locks;
            if (clone)
                addCodeLocks(locks, EstSN, {code});
            else
                locks.records(QStringLiteral("tblProd"), RecordLocks::keyOf(QStringLiteral("tblProd")), {key});
            takeAndRequireUnchanged(tx, locks, checked);
            tx.exec({"DELETE FROM tblProd WHERE EstSN = ? AND [Code] = ?", key});
            // What the clone still holds of its copy goes, so that no report shows results
            // copied for it and the variety can be cloned again; what it gathered since
            // stays, as a variety's does.
            if (clone)
                CloneRecord::removeCopy(tx, EstSN, code);
        });
    });
}

bool ProductStore::ActivateProd() const {
    return SaveClash::falseUnlessAnotherUsersSave("ActivateProd", [&] {
        inTransaction([&](Transaction& tx) {
            RecordLocks().rowsWhere(QStringLiteral("tblProd")).take(tx);
            tx.exec("UPDATE tblProd SET Excl_imputation = FALSE");
        });
    });
}

bool ProductStore::IsValidTransCode(const QVariant& Anything) {
    const QString text = Anything.toString();
    return text.size() == 1 && text.at(0) >= QLatin1Char('a') && text.at(0) <= QLatin1Char('z');
}
