#include "engine/queries/basket_save.h"

#include "engine/store/record_locks.h"
#include "platform/core/app_error.h"

void BasketStore::SaveBasket(const BasketSave& save) const {
    guarded("SaveBasket", [&] {
        inTransaction([&](Transaction& tx) {
            // Every row the save writes is locked before its first write, in one order:
            // the outlet weight, and the basket rows under the codes read, renamed and
            // written.
            // A renamed code's every row moves (its report rows, clone record and variety-code
            // entry too); a written one's basket rows are written.
            QStringList renamed;
            for (const auto& [from, to] : save.renames)
                renamed << from.trimmed() << to.trimmed();
            renamed.removeDuplicates();
            QStringList codes;
            for (const auto& [row, parts] : save.rows)
                codes << row.code.trimmed();
            for (const RecordWrite& write : save.checked)
                if (write.keyColumns.size() > 1)
                    codes << write.key.value(1).toString().trimmed();
            codes.removeDuplicates();
            for (const QString& code : renamed)
                codes.removeAll(code);
            // With the outlet's own row: a weight row the save may add (the outlet's, a
            // product's) is held off by it.
            RecordLocks locks =
                save.outletWeight ? outletWeightLocks({{save.estSN}})
                                  : RecordLocks().records(QStringLiteral("tblEst"),
                                                          RecordLocks::keyOf(QStringLiteral("tblEst")), {{save.estSN}});
            addCodeLocks(locks, save.estSN, renamed);
            addBasketLocks(locks, save.estSN, codes);
            locks.take(tx);
            // Checked where the records are stored now, before the renames move them.
            requireUnchangedLocked(tx, save.checked);
            if (save.outletWeight)
                SaveWeight(save.estSN, save.outletWeight->weight, save.outletWeight->date, nullptr,
                           save.outletWeight->adjustedWeight);
            if (!save.renames.isEmpty())
                UpdateProdCodes(save.estSN, save.renames);
            // Top down: a variety takes its group from its product, written first.
            for (const auto& [row, parts] : save.rows)
                if (!SaveProd(row, parts))
                    throw AppError(ErrorNumber::General,
                                   QStringLiteral("The row %1 has no code or no outlet.").arg(row.code.trimmed()));
        });
    });
}
