#pragma once

#include "engine/store/clone_record.h"
#include "engine/store/price_store.h"
#include "engine/store/product_row.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <utility>

class RecordLocks;

// The basket of each outlet (tblProd): its products and, under each product, its
// varieties, with their weight rows (tblProdWeight). Codes are trimmed on entry.
class ProductStore : public virtual PriceStore {
public:
    // Saves one row of the product window with its weight row and, when the outlet and
    // code have no price yet, a placeholder price at the weight date, all in one
    // transaction. A variety takes its Group from its product's row in the same outlet
    // (the first 13 characters of its code), which must be saved first. False when the
    // row has no code or no outlet. parts: which of the row's records are written. A
    // weight or share below 0 is refused (ErrorNumber::Refused) and nothing is written.
    bool SaveProd(const ProductRow& arrProd, ProductParts parts = {}) const;
    // Renames a code in every row the outlet holds under it (its product, prices, weights,
    // report rows and clone record), in one transaction, and its variety-code entry where no
    // basket holds the old code any more and the new one has none. False when the two codes
    // are equal; refused when the outlet holds any row under the new code.
    bool UpdateProdCode(int EstSN, const QString& OldProdCode, const QString& NewProdCode) const;
    // Renames several codes of the outlet (a product and its varieties, the products of a
    // save) in one transaction, taken together: a new code may be the old code of
    // another pair. All of them, or none when one is refused or fails. Pairs whose codes
    // are equal are passed over.
    bool UpdateProdCodes(int EstSN, const QList<std::pair<QString, QString>>& renames) const;
    // Deletes the row of the outlet and code; its prices and weights stay, but for a
    // clone's (one Clone Variety made, CloneRecord), whose rows still as copied go with it:
    // cloneHoldings tells which. Given the row as its window read it
    // (BasketRead::rowDeletion), one renamed or deleted since, or whose outlet is gone,
    // is refused (ErrorNumber::ChangedSinceRead) and nothing is deleted. False on another
    // error; another user's save in its way is raised (SaveClash::anotherUsersSave).
    bool DelProd(int EstSN, const QString& ProdCode, const RecordWrite* checked = nullptr) const;
    // What deleting the code of the outlet removes beyond its row and what stays, when it
    // is a clone; not a clone otherwise.
    CloneHoldings cloneHoldings(int EstSN, const QString& ProdCode) const;
    // Makes every product and variety of every outlet active. False on an error; another
    // user's save in its way is raised.
    bool ActivateProd() const;
    // True when Anything is one lower-case letter "a" to "z" (a variety's suffix).
    static bool IsValidTransCode(const QVariant& Anything);

protected:
    bool ProdExist(int EstSN, const QString& code) const;
    // Whether the database keeps the clone record (SchemaUpgrade::keepsCloneRecord).
    bool keepsClones() const;
    // The tables that hold an outlet's rows under a code, each with EstSN and Code: a
    // rename moves them all.
    QStringList codeTables() const;
    // Locks the outlet's rows under codes (a rename's old and new codes) in every table of
    // codeTables, and their variety-code entries; added to locks, or taken in tx.
    void addCodeLocks(RecordLocks& locks, int EstSN, const QStringList& codes) const;
    // Locks the outlet's basket rows (products, prices, weights) under codes that a save
    // writes without renaming them.
    static void addBasketLocks(RecordLocks& locks, int EstSN, const QStringList& codes);
    void lockCodes(Transaction& tx, int EstSN, const QStringList& codes) const;
    // The first of tables (each with EstSN and Code) that holds rows of the outlet and
    // code; empty when none does. Rows a deleted code left behind count.
    QString tableHoldingCode(int EstSN, const QString& code, const QStringList& tables) const;

private:
    // Refuses a new code that is empty or that the outlet holds in any table of codeTables.
    void requireCodeFree(int EstSN, const QString& oldCode, const QString& newCode) const;
    void moveCode(Transaction& tx, int EstSN, const QString& oldCode, const QString& newCode) const;
    static void moveVarietyCodeEntry(Transaction& tx, const QString& oldCode, const QString& newCode);
    static void writeProductRecord(Transaction& tx, const ProductRow& arrProd);
    static void writeWeightRecord(Transaction& tx, const ProductRow& arrProd);
};
