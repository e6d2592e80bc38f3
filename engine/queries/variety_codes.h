#pragma once

#include "engine/store/changed_since_read.h"
#include "engine/store/engine_core.h"

#include <QList>
#include <QVariantList>

// One row of GetVCodeFromDB by its fields, as stored.
struct VarietyCode {
    QVariant vCode, vDesc, IsActive;

    static QList<VarietyCode> rowsOf(const QueryResult& rows);
};

// Why a code that outlets use stays in its parent's list.
inline const QString VarietyCodeInUse =
    QStringLiteral("This variety code is used by the other outlets. It can't be deleted.");

// The office's own list of variety codes under each product code (tblCountryVCode).
class VarietyCodeStore : public virtual EngineCore {
public:
    // vCode, vDesc, IsActive of the varieties of one product, by code; Empty when none.
    // The product code is taken without the blanks around it.
    QueryResult GetVCodeFromDB(const QString& strCode) const;

    // True when any outlet has a product or variety with this code.
    bool ChkVCodeInUse(const QString& KeyWord) const;

    // Replaces the product's whole list, in one transaction: element i of the three
    // arrays is variety i (code, description, active flag; a flag that is not True is
    // stored False). The codes and the parent code are stored without the blanks around
    // them. Empty arrays remove every variety of the product. Given what the
    // chooser read of the list (VarietyListRead::writes), a code changed, added or
    // removed since is refused (ErrorNumber::ChangedSinceRead) and nothing is written.
    // A code under an empty parent code, one that does not begin with the parent code, or
    // one that another parent holds is refused (ErrorNumber::Refused, naming it) and
    // nothing is written. A stored code the list leaves out (deleted or renamed) that an
    // outlet uses is refused as "Delete Code" refuses it (ErrorNumber::Refused) and
    // nothing is written.
    bool SaveVCodeToDB(const QVariantList& strCode, const QVariantList& strDesc, const QString& typedParent,
                       const QVariantList& blnActive, const QList<RecordWrite>* checked = nullptr) const;

private:
    // Every code begins with the parent code and stands under no other parent: the
    // product window would offer a code of two parents under the wrong product.
    static void requireCodesOfParent(Transaction& tx, const QVariantList& codes, const QString& parent);
    // No stored code of the parent that an outlet's product or variety carries leaves
    // the list: the outlet's rows would stand under a code the list no longer has.
    static void requireUsedCodesKept(Transaction& tx, const QVariantList& codes, const QString& parent);
};
