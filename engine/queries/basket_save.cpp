#include "engine/queries/basket_save.h"

#include "platform/core/app_error.h"

void BasketStore::SaveBasket(const BasketSave& save) const {
    guarded("SaveBasket", [&] {
        allOrNothing([&] {
            // Checked where the records are stored now, before the renames move them.
            requireUnchanged(save.checked);
            if (save.outletWeight)
                SaveWeight(save.estSN, save.outletWeight->weight, save.outletWeight->date);
            if (!save.renames.isEmpty())
                UpdateProdCodes(save.estSN, save.renames);
            // Top down: a variety takes its group from its product, written first.
            for (const auto& [row, parts] : save.rows)
                if (!SaveProd(row, parts))
                    throw AppError(ErrorNumber::General,
                                   QStringLiteral("The row %1 has no code or no outlet.").arg(row.code.trimmed()));
            return true;
        });
    });
}
