/*
 * Builds the parts the validation windows have in common: a named grid in its frame, the layout
 * above it and the grid's reset before a fill.
 */
#include "ui/validation/validation_looks.h"

#include "platform/ui/flex_grid.h"
#include "ui/shared/named_widget.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ValidationLooks {

FlexGrid* gridIn(QGroupBox* frame, const char* gridName) {
    auto* grid = named(new FlexGrid(frame), gridName);
    (new QVBoxLayout(frame))->addWidget(grid);
    return grid;
}

// Shares are stretch factors, not pixels: 807 and 182 give the controls about 82 % of the row.
void layOutAboveGrid(QWidget* window, QWidget* controls, int controlsShare, QWidget* buttons, int buttonsShare,
                     QWidget* gridFrame) {
    auto* top = new QHBoxLayout;
    top->addWidget(controls, controlsShare);
    top->addWidget(buttons, buttonsShare);
    auto* outer = new QVBoxLayout(window);
    outer->addLayout(top);
    outer->addWidget(gridFrame, 1);
}

void startGridFill(FlexGrid& grid, int cols, int fixedCols) {
    grid.clearGrid();
    grid.setEnabled(true);
    grid.setCols(cols);
    grid.setFixedRows(1);
    grid.setFixedCols(fixedCols);
}

}  // namespace ValidationLooks
