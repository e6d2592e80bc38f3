// The price history's base-price estimate: the checks of the chosen observation, the
// base-period row, and the time-series report opened to pick the deflating index.
#include "engine/store/query_result.h"
#include "platform/core/settings_store.h"
#include "platform/ui/flex_grid.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/date_texts.h"
#include "shell/setting_keys.h"
#include "shell/user_prompts.h"
#include "ui/prices/deflator_pick.h"
#include "ui/prices/price_history_grid.h"
#include "ui/prices/price_history_window.h"
#include "ui/prices/price_marks.h"
#include "ui/shared/deflator_report.h"
#include "ui/shared/main_frame.h"

#include <QPushButton>
#include <cfenv>
#include <cmath>

using PriceHistoryGrid::FirstRow;

namespace {

const QString kSelectPrice = QStringLiteral("Please select a price of which you want to daflate");

// Two decimals, a half going to the even digit.
double RoundToCents(double value) {
    // std::nearbyint follows the thread's rounding mode, so the mode is set for this one call and
    // then put back for other code. 2.125 becomes 212.5, goes to 212 and gives 2.12; 0.375 becomes
    // 37.5, goes to 38 and gives 0.38.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value * 100) / 100;
    std::fesetround(mode);
    return rounded;
}

}  // namespace

// Each check returns before the grid is changed. After the user agrees, a base-period row is
// inserted above the first observation with its date but no price; applyBaseEstimate fills the
// price in later.
void PriceHistoryWindow::cmdEstimate_Click() {
    if (isBusy())
        return;
    FlexGrid& g = *fg_;
    const int row = selectedRow();
    if (row <= FirstRow)
        return UserPrompts::inform(kSelectPrice);
    // The selected row lies below FirstRow, so this second observation row exists.
    if (g.value(FirstRow + 1, PriceHistoryCol::Date).toString().trimmed().isEmpty())
        return;
    const QString d = g.value(row, PriceHistoryCol::Date).toString();
    if (g.value(row, PriceHistoryCol::Price).toString().trimmed() == QLatin1String("n.a."))
        return UserPrompts::inform(QStringLiteral("Price to be deflated at ") + d +
                                   QStringLiteral(" is not available."));
    // Starts at 0, the value refused further down.
    double p = 0;
    ReadPriceCell(g.value(row, PriceHistoryCol::Price), &p);
    if (d.trimmed().isEmpty())
        return UserPrompts::inform(kSelectPrice);
    const QString b = SettingsStore::current().read(SettingKey::DefaultBaseDate);
    const QDate base = DateTexts::fromText(b);
    if (b.isEmpty() || !base.isValid())
        return UserPrompts::inform(QStringLiteral("Base period is not defined. Please redefine the base period!"));
    const QDate first = rowDate(FirstRow);
    if (!first.isValid())
        return;
    // The new row goes on top, so its date must be strictly earlier to keep the dates in order.
    // With a first observation on 1 March 2020, a base of 1 February 2020 passes and 1 March 2020
    // is refused.
    if (base >= first)
        return UserPrompts::inform(QStringLiteral("First Observation date: ") + dateToDay(first) +
                                   QStringLiteral(" is earlier (or same as) than base date: ") + dateToDay(base) +
                                   QStringLiteral(".\nThe estimation cannot proceed. You have to delete the earlier "
                                                  "observations."));
    if (p == 0)
        return UserPrompts::inform(QStringLiteral("The price of which you want to deflate should not equal to 0"));
    // The price is rounded for this message; the report below gets p unrounded.
    const QMessageBox::StandardButton answer = UserPrompts::show(
        {QMessageBox::NoIcon,
         {},
         QStringLiteral("You are about to deflate using ") + d + QStringLiteral(" price, and a value of ") +
             QString::number(RoundToCents(p), 'g', 15) + QStringLiteral(" for estimating price of base period of ") +
             b +
             QStringLiteral("\nPlease select a index from next screen that will be used as a deflator in estamation "
                            "of base price. \nDo you want to continue?"),
         QMessageBox::Ok | QMessageBox::Cancel});
    if (answer != QMessageBox::Ok)
        return;

    MarkEdited();
    // This moves the chosen observation down one row, so row no longer points at it; d and p were
    // read beforehand and stay right.
    g.insertGridRow(FirstRow);
    // Renumbers with the same r - 5 that appendObservation uses, so the numbers run on without a
    // gap: the observation pushed from row 7 to row 8 changes from 2 to 3.
    for (int r = FirstRow; r < g.rows(); ++r)
        g.setValue(r, PriceHistoryCol::Obs, r - 5);
    PriceHistoryGrid::shapeRow(g, FirstRow, PriceHistoryGrid::ObservationHeight);
    g.setCellBold(FirstRow, PriceHistoryCol::Price, true);
    g.setValue(FirstRow, PriceHistoryCol::Date, b);

    Commands::run(CommandId::TimeSeriesReport);
    DeflatorReport* report = DeflatorReport::openReport();
    if (!report)
        return;
    report->FormState = 9;
    report->sDate = d;
    report->dValue = p;
    DeflatorPick::attach(*report, *this);
}

// Relies on the base-period row still being at FirstRow, where cmdEstimate_Click put it. A grid
// without observation rows is left alone.
void PriceHistoryWindow::applyBaseEstimate(double estimate) {
    FlexGrid& g = *fg_;
    if (g.rows() <= FirstRow)
        return;
    g.setValue(FirstRow, PriceHistoryCol::Price, estimate);
    // Columns 2 and 3 are the date and the price. They get the imputed colour and bold type that
    // appendObservation gives an imputed price, and the edited background as well.
    for (int c : {2, 3}) {
        g.setCellForeColor(FirstRow, c, kImputedColor);
        g.setCellBold(FirstRow, c, true);
        g.setCellBackColor(FirstRow, c, kEditedColor);
    }
    cmdSave_->setEnabled(true);
    dirty_ = true;
    frame_.activateChild(this);
}
