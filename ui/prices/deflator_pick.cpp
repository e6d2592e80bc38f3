#include "ui/prices/deflator_pick.h"

#include "platform/ui/flex_grid.h"
#include "platform/ui/number_format.h"
#include "shell/date_texts.h"
#include "shell/user_prompts.h"
#include "ui/compile/time_series_report_window.h"
#include "ui/prices/price_history_window.h"

#include <QPointer>

namespace DeflatorPick {
namespace {

const char* const kRequestName = "deflatorRequest";

}  // namespace

void attach(TimeSeriesReportWindow& report, PriceHistoryWindow& editor) {
    // The request lives with the report; its connection goes with it.
    delete report.findChild<QObject*>(QString::fromLatin1(kRequestName), Qt::FindDirectChildrenOnly);
    auto* request = new QObject(&report);
    request->setObjectName(QString::fromLatin1(kRequestName));
    QPointer<TimeSeriesReportWindow> to(&report);
    QPointer<PriceHistoryWindow> from(&editor);
    QObject::connect(&report, &TimeSeriesReportWindow::deflatorSelected, request, [to, from] {
        if (to)
            mnuSelDeflator_Click(*to, from.data());
    });
}

void mnuSelDeflator_Click(TimeSeriesReportWindow& report, PriceHistoryWindow* editor) {
    if (report.FormState != 9)
        return;
    const FlexGrid& flex = report.flex();
    const QString target = DateTexts::fromText(report.sDate).toString(QStringLiteral("MM/yyyy"));
    int col = -1;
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
    const double estimate = report.dValue / (index / 100);
    report.closeWindow();
    editor->applyBaseEstimate(estimate);
}

}  // namespace DeflatorPick
