/*
 * Runs one window over a copied ComparisonSheet: the sheet holds the prices and the edits, the
 * grid shows them with one row and one column more, for the letters and the row numbers.
 * LoadPriceComparison picks a year, loads the sheet, fills a window and highlights it, in that
 * order, since highlighting needs the sheet. A typed cell comes through vsfg_CellEdit into the
 * sheet or is put back; cmdSave_Click ends the open edit, collects the sheet's writes, checks them
 * and saves. The painting_ flag tells the window's own cell changes from the user's.
 */
#include "ui/validation/price_comparison_window.h"

#include "engine/queries/time_series.h"
#include "engine/store/engine_part.h"
#include "engine/store/price_store.h"
#include "engine/store/record_locks.h"
#include "platform/core/app_error.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/updates_paused.h"
#include "shell/after_event.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/error_reporter.h"
#include "shell/user_prompts.h"
#include "shell/wait_cursor.h"
#include "ui/shared/main_frame.h"
#include "ui/shared/named_widget.h"
#include "ui/shared/refused_value.h"
#include "ui/shared/text_color.h"
#include "ui/validation/validation_looks.h"
#include "ui/validation/year_picker.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace ValidationLooks;

namespace {

// Row 0 has the column letters and row 1 the sheet's own first row, so outlet n, counted from 0,
// is on row 2 + n.
constexpr int kFirstOutletRow = 2;

QLabel* valueLabel(const char* name, QWidget* parent) {
    auto* label = named(new QLabel(parent), name);
    setEnabledTextColor(label, kDarkRed);
    return label;
}

// Marks the window's own changes of cells, which are no edits of the user.
class Painting {
public:
    // Keeps the flag's earlier value, so a guard inside another one does not end the outer one's
    // protection when it goes.
    explicit Painting(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~Painting() { flag_ = was_; }

private:
    bool& flag_;
    bool was_;
};

}  // namespace

PriceComparisonWindow* PriceComparisonWindow::LoadPriceComparison(EngineContext& context, MainFrame& frame,
                                                                  const QString& code, const QString& desc) {
    for (;;) {
        const std::optional<int> year = YearPicker::pickYear(code, desc, frame.frameWidget());
        if (!year)
            return nullptr;
        std::optional<ComparisonSheet> sheet;
        try {
            // Destroyed at the end of the try block, or on the way to the handler, so the wait
            // cursor is gone before either message shows.
            WaitCursor wait;
            sheet = ComparisonSheet::load(EnginePart<TimeSeriesQueries>(context), code, desc, *year);
        } catch (const AppError& e) {
            ErrorReporter::ShowAppError(e.number(), QStringLiteral("LoadPriceComparison, modZORVMain"),
                                        e.description());
            return nullptr;
        }
        if (!sheet) {
            UserPrompts::inform(ComparisonSheet::noPricesMessage(*year));
            continue;
        }
        // The window deletes itself on closing (WA_DeleteOnClose), so the returned pointer is good
        // only while the window is open.
        auto* window = new PriceComparisonWindow(context, frame);
        window->load(*sheet);
        frame.showChild(window, MainFrame::Show::Normal);
        window->txtThreshholder_Enter();
        return window;
    }
}

PriceComparisonWindow::PriceComparisonWindow(EngineContext& context, MainFrame& frame, QWidget* parent)
    : ChildWindow(context, QStringLiteral("frmPriceComparison"), parent), frame_(frame) {
    setWindowTitle(QStringLiteral("Cross Outlet Price Comparison"));
    setAttribute(Qt::WA_DeleteOnClose);
    holdStandardSize();

    auto* choice = named(new QGroupBox(this), "Frame1");
    code_ = valueLabel("lblCode", choice);
    desc_ = valueLabel("lblDesc", choice);
    year_ = valueLabel("lblYear", choice);
    auto* labels = new QFormLayout;
    const std::pair<const char*, QLabel*> rows[] = {{"Variety Code:", code_},
                                                    {"Description:", desc_},
                                                    {"Calendar Year:", year_}};
    for (const auto& [caption, value] : rows) {
        auto* label = new QLabel(QString::fromLatin1(caption), choice);
        setEnabledTextColor(label, kBlue);
        labels->addRow(label, value);
    }
    auto* change = named(new QPushButton(QStringLiteral("Change"), choice), "cmdChange");
    // A percentage as typed; readThreshold's result goes to HighlightComparison, which takes a
    // fraction, so 20 stands for 0.2.
    threshold_ = named(new QLineEdit(QStringLiteral("20"), choice), "txtThreshholder");
    setEnabledTextColor(threshold_, kRed);
    threshold_->setMaximumWidth(60);
    auto* percent = named(new QLabel(QStringLiteral("%"), choice), "lblPercent");
    auto* thresholdRow = new QHBoxLayout;
    thresholdRow->addWidget(threshold_);
    thresholdRow->addWidget(percent);
    auto* side = new QVBoxLayout;
    side->addWidget(change);
    side->addLayout(thresholdRow);
    auto* choiceLayout = new QHBoxLayout(choice);
    choiceLayout->addLayout(labels, 1);
    choiceLayout->addLayout(side);

    auto* actions = named(new QGroupBox(this), "Frame3");
    auto* save = named(new QPushButton(QStringLiteral("Save"), actions), "cmdSave");
    auto* cancel = named(new QPushButton(QStringLiteral("Cancel"), actions), "cmdCancel");
    auto* actionLayout = new QVBoxLayout(actions);
    actionLayout->addWidget(save);
    actionLayout->addWidget(cancel);

    auto* gridFrame = named(new QGroupBox(this), "Frame2");
    grid_ = gridIn(gridFrame, "vsfg");
    layOutAboveGrid(this, choice, 807, actions, 182, gridFrame);

    connect(change, &QPushButton::clicked, this, [this] { cmdChange_Click(); });
    connect(threshold_, &QLineEdit::returnPressed, this, [this] { txtThreshholder_Enter(); });
    connect(save, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(grid_, &FlexGrid::cellClicked, this, &PriceComparisonWindow::vsfg_Click);
    connect(grid_, &FlexGrid::cellChanged, this, &PriceComparisonWindow::vsfg_CellEdit);
}

void PriceComparisonWindow::load(const ComparisonSheet& sheet) {
    const Painting painting(painting_);
    // The window edits its own copy, and replacing it drops the edits the previous sheet held.
    sheet_ = sheet;
    code_->setText(sheet.code());
    desc_->setText(sheet.desc());
    year_->setText(QString::number(sheet.year()));

    FlexGrid& g = *grid_;
    const UpdatesPaused paused(g);
    startGridFill(g, ComparisonCol::Count, 1);
    g.loadRows(sheet.gridRows());
    // Letters start one column after the row numbers: column 1 gets A, January in column 3 gets C
    // and December in column 14 gets N.
    for (int c = ComparisonCol::RowNumber; c < ComparisonCol::Count; ++c) {
        g.setColAlignment(c, FlexGrid::CenterCenter);
        if (c > ComparisonCol::RowNumber)
            g.setValue(0, c, QString(QChar(u'A' + c - 1)));
    }
    for (int r = 1; r < g.rows(); ++r)
        g.setValue(r, ComparisonCol::RowNumber, r);
    g.setRangeBold(1, ComparisonCol::RowNumber, 1, ComparisonCol::Count - 1, true);
    g.setRangeForeColor(1, ComparisonCol::RowNumber, 1, ComparisonCol::Count - 1, kBlue);
    for (int outlet = 1; outlet <= sheet.outletCount(); ++outlet)
        for (int m = 0; m < 12; ++m)
            if (sheet.imputed(outlet, m)) {
                // Outlets count from 1 here but from 0 in HighlightComparison: outlet 1 in
                // January, m = 0, is row 2, column 3 of the grid.
                g.setCellForeColor(outlet + 1, ComparisonCol::January + m, kRed);
                g.setCellBold(outlet + 1, ComparisonCol::January + m, true);
            }
    // The letters and the row numbers are not the user's to edit.
    for (int r = 0; r < g.rows(); ++r)
        for (int c = 0; c < ComparisonCol::Count; ++c)
            if (g.isFixedCell(r, c))
                g.setCellReadOnly(r, c, true);
    // The outlet IDs and the months read whole; the outlets' names give way.
    g.setColKey(ComparisonCol::EstSN);
    for (int m = 0; m < 12; ++m)
        g.setColKey(ComparisonCol::January + m);
    QList<double> shares{0.03, 0.08, 0.2};
    for (int m = 0; m < 12; ++m)
        shares << 0.057;
    g.setColumnShares(shares);
    g.verticalHeader()->setDefaultSectionSize(kRowHeight);
    g.setExtendLastCol(false);
    g.setEditable(true);
}

void PriceComparisonWindow::HighlightComparison(double threshold) {
    if (!sheet_)
        return;
    const Painting painting(painting_);
    const auto marks = sheet_->highlight(threshold);
    // Months start at 1, February, because January has no earlier month in the year to have risen
    // from; outlet 0 in February is row 2, column 4.
    for (int outlet = 0; outlet < int(marks.size()); ++outlet)
        for (int m = 1; m < 12; ++m) {
            const int r = kFirstOutletRow + outlet, c = ComparisonCol::January + m;
            switch (marks[size_t(outlet)][size_t(m)]) {
            case ChangeMark::Rise:
                grid_->setCellForeColor(r, c, kRed);
                grid_->setCellBold(r, c, true);
                grid_->setCellBackColor(r, c, kYellow);
                break;
            // Undoes the marks of an earlier threshold: a rise of 25 % marked at 20 goes back to
            // plain when the box says 30.
            case ChangeMark::Plain:
                grid_->setCellForeColor(r, c, kBlack);
                grid_->setCellBold(r, c, false);
                grid_->setCellBackColor(r, c, kWhite);
                break;
            case ChangeMark::NotTested: break;
            }
        }
}

// A text that readThreshold cannot read leaves the present highlighting as it is, with no message
// from here.
void PriceComparisonWindow::txtThreshholder_Enter() {
    if (const std::optional<double> threshold = readThreshold(threshold_->text()))
        HighlightComparison(*threshold);
}

void PriceComparisonWindow::cmdChange_Click() {
    if (sheet_)
        Commands::run(CommandId::LoadPriceComparison, {sheet_->code(), sheet_->desc()});
}

void PriceComparisonWindow::vsfg_Click(int row, int col) {
    if (isBusy() || grid_->isFixedCell(row, col))
        return;
    grid_->edit(grid_->model()->index(row, col));
}

// Runs after the grid has taken the new text, so a refused price has to be overwritten with the
// sheet's. Grid and sheet differ by one each way: cell (2, 3) is field (1, 2) of the sheet.
// refuse() is called at once, in the lambda's capture, while the message waits; cmdSave_Click
// consults refused_ through endForSave.
void PriceComparisonWindow::vsfg_CellEdit(int row, int col) {
    if (painting_ || !sheet_ || grid_->isFixedCell(row, col))
        return;
    const QString typed = grid_->value(row, col).toString();
    if (const QString refusal = ComparisonSheet::priceBelowZero(row - 1, col - 1, typed); !refusal.isEmpty()) {
        // Never stored in its place: the cell holds what it held, and its user reads why.
        const Painting painting(painting_);
        // The sheet has not been touched yet, so it still has the text from before; Painting keeps
        // this write from coming back as an edit.
        grid_->setValue(row, col, sheet_->text(row - 1, col - 1));
        // Said once the editor that brought it has closed.
        AfterEvent::run(this, [said = refused_.refuse(refusal)] { UserPrompts::inform(said); });
        return;
    }
    sheet_->edit(row - 1, col - 1, typed);
    const Painting painting(painting_);
    grid_->setCellBackColor(row, col, kYellow);
}

bool PriceComparisonWindow::cmdSave_Click() {
    if (isBusy() || !sheet_)
        return false;
    // Ends an edit in progress, keeping what was typed; a price refused there is said,
    // and nothing is saved.
    if (!refused_.endForSave([this] { grid_->finishEdit(); }))
        return false;
    grid_->setCurrentCell(0, 0);
    // Collected only after the open edit has ended, since finishEdit hands its text to the sheet
    // through vsfg_CellEdit; any earlier, the last typed price would be missing.
    ComparisonWrites writes;
    if (const QString refusal = sheet_->writes(writes); !refusal.isEmpty()) {
        UserPrompts::inform(refusal);
        return false;
    }
    try {
        // Prices another window or user stored since this window read them are not put
        // back unasked.
        switch (checkBeforeSaving(writes.checked)) {
        case BeforeSaving::Write: break;
        case BeforeSaving::ShowStored: showStoredPrices(); return false;
        case BeforeSaving::KeepEditing: return false;
        }
        // Starts after the question is answered and ends before the handler's messages show, so
        // the window is busy only during the write.
        const BusyScope busy(*this);
        WaitCursor wait;
        sheet_->save(EnginePart<PriceStore>(context()), context().hostOrSilent(), writes);
    } catch (const AppError& e) {
        // The edits and their yellow stay, as clearWrittenCells is not reached, and the user can
        // save again.
        if (e.number() == ErrorNumber::ChangedSinceRead)
            UserPrompts::inform(e.description());
        else
            reportError(e.number(), QStringLiteral("cmdSave_Click"),
                        SaveClash::failedSaveText(QStringLiteral("Error, not saved. "), e));
        return false;
    }
    clearWrittenCells();
    return true;
}

// Called from cmdSave_Click alone, which has checked sheet_, so it is used here without a test;
// errors are reported under that method's name.
void PriceComparisonWindow::showStoredPrices() {
    try {
        // Read into a local first: a failed read, or a year now without prices, leaves the
        // window's sheet and edits untouched.
        std::optional<ComparisonSheet> stored;
        {
            WaitCursor wait;
            stored = ComparisonSheet::load(EnginePart<TimeSeriesQueries>(context()), sheet_->code(), sheet_->desc(),
                                           sheet_->year());
        }
        if (!stored) {
            UserPrompts::inform(ComparisonSheet::noPricesMessage(sheet_->year()));
            return;
        }
        load(*stored);
        txtThreshholder_Enter();
    } catch (const AppError& e) {
        reportError(e.number(), QStringLiteral("cmdSave_Click"), e.description());
    }
}

void PriceComparisonWindow::clearWrittenCells() {
    const Painting painting(painting_);
    for (int r = 1; r < grid_->rows(); ++r)
        for (int c = 1; c < ComparisonCol::Count; ++c)
            if (!sheet_->isEdited(r - 1, c - 1)) {
                // Month cells of outlets go back to white, the others get an invalid QColor: row
                // 2, column 3 turns white, row 1, column 3 does not.
                const bool monthCell = r >= kFirstOutletRow && c >= ComparisonCol::January;
                grid_->setCellBackColor(r, c, monthCell ? kWhite : QColor());
            }
}

void PriceComparisonWindow::cmdCancel_Click() { closeWindow(); }

void PriceComparisonWindow::busyChanged(bool busy) {
    grid_->setEditable(!busy);
    // findChildren searches at every depth, so it reaches the buttons inside the group boxes, and
    // one added later needs no line here.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setEnabled(!busy);
}

UserPrompts::Box PriceComparisonWindow::unsavedChangesQuestion() const {
    return {QMessageBox::NoIcon,
            {},
            QStringLiteral("Pice comparison data has been changed. \nDo you want to save before exit?")};
}
