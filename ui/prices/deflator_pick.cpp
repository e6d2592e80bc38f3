/*
 * Turns a price index picked in a report into a base price for the price history editor that asked
 * for it. attach ties the two windows together; the pick then looks up the month's column in the
 * current row.
 */
#include "ui/prices/deflator_pick.h"

#include "platform/ui/flex_grid.h"
#include "platform/ui/number_format.h"
#include "shell/date_texts.h"
#include "shell/user_prompts.h"
#include "ui/prices/price_history_window.h"
#include "ui/shared/deflator_report.h"

#include <QPointer>

namespace DeflatorPick {

void attach(DeflatorReport& report, PriceHistoryWindow& editor) {
    // The listener goes with the report, so the report is there whenever it runs.
    QPointer<PriceHistoryWindow> from(&editor);
    // The QPointer becomes null when the editor is destroyed, so a late pick finds no editor
    // instead of a dangling one.
    report.onDeflatorSelected([&report, from] { mnuSelDeflator_Click(report, from.data()); });
}

void mnuSelDeflator_Click(DeflatorReport& report, PriceHistoryWindow* editor) {
    if (report.FormState != 9)
        return;
    const FlexGrid& flex = report.flex();
    const QString target = DateTexts::fromText(report.sDate).toString(QStringLiteral("MM/yyyy"));
    int col = -1;
    // Column 0 is passed over and the first matching heading wins; an invalid date gives an empty
    // target, which matches nothing.
    for (int c = 1; c < flex.cols() && col < 0 && !target.isEmpty(); ++c)
        if (flex.text(0, c) == target)
            col = c;
    if (col < 0) {
        UserPrompts::inform(QStringLiteral("No price index is available as a deflator for ") + report.sDate +
                            QStringLiteral("\nPlease go back and re-select an obs or have the relevant index ready "
                                           "for use as a deflator."));
        return;
    }
    const int row = flex.currentRow();
    double index = 0;
    if (row < 1 || !ReadNumber(flex.value(row, col), &index) || index == 0)
        return;
    if (!editor) {
        UserPrompts::inform(QStringLiteral("The price history window that asked for this estimate has been closed. "
                                           "The estimate has not been written anywhere."));
        return;
    }
    // Computed before the report closes, as it reads dValue: 110 at an index of 125 gives 110 /
    // 1.25 = 88.
    const double estimate = report.dValue / (index / 100);
    report.closeWindow();
    editor->applyBaseEstimate(estimate);
}

}  // namespace DeflatorPick
