#include "ui/shared/refused_value.h"

#include "platform/ui/flex_grid.h"
#include "shell/user_prompts.h"

#include <QScopeGuard>

void RefusedValues::follow(FlexGrid& grid) {
    QObject::connect(&grid, &FlexGrid::startEdit, &grid,
                     [this, &grid](int row, int col) { held_ = grid.value(row, col); });
}

QString RefusedValues::refuse(const QString& why) {
    refused_ = true;
    return why + QStringLiteral(" The cell goes back to what it held.") +
           (saving_ ? QStringLiteral(" Nothing has been saved.") : QString());
}

void RefusedValues::tell(const QString& why) { UserPrompts::inform(refuse(why)); }

bool RefusedValues::endForSave(const std::function<void()>& endEdit) {
    refused_ = false;
    saving_ = true;
    const auto done = qScopeGuard([this] { saving_ = false; });
    endEdit();
    return !refused_;
}
