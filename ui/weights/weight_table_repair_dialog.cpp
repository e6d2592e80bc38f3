/*
 * Lets the user tick product weight dates in a one-column grid and deletes the weights of those
 * dates through ProductWeightStore. The grid holds the only copy of the choice: filling writes
 * each date as text, a click turns its tick, and deleting turns the ticked texts back into dates.
 * Dates are deleted one at a time, stopping at the first failure. Each path through the Delete
 * handler ends with the window closed, so another round needs a newly opened one.
 */
#include "ui/weights/weight_table_repair_dialog.h"

#include "engine/queries/product_weights.h"
#include "engine/queries/query_support.h"
#include "engine/store/engine_part.h"
#include "engine/store/record_locks.h"
#include "platform/core/app_error.h"
#include "platform/ui/flex_grid.h"
#include "shell/error_reporter.h"
#include "shell/user_prompts.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Ticks are shown by the grid, toggled only by the window's own click rule.
void setTick(FlexGrid& grid, int row, bool ticked) {
    // The grid's tick state is a number: 1 is ticked and 2 is unticked. fg_Click and tickedDates
    // test for the same two values.
    grid.setCellReadOnly(row, 0, true);
    grid.setCellChecked(row, 0, ticked ? 1 : 2);
}

// Of the three answers cmdDelete_Click acts on Yes alone, so No and Cancel come to the same thing.
QMessageBox::StandardButton askYesNoCancel(const QString& text) {
    return UserPrompts::show(
        {QMessageBox::NoIcon, {}, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No});
}

}  // namespace

WeightTableRepairDialog* WeightTableRepairDialog::open(const EngineContext& context, QWidget* parent) {
    auto* window = new WeightTableRepairDialog(context, parent);
    // Closing destroys the window, so the returned pointer must not be used after that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The result is not needed here: after a failed read the window still opens, with the reason
    // in its message label.
    window->fillWithProductWeightDates();
    window->show();
    return window;
}

WeightTableRepairDialog::WeightTableRepairDialog(const EngineContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
    setObjectName(QStringLiteral("frmFixWeights"));
    setWindowTitle(QStringLiteral("Repair Weight Table"));
    resize(348, 364);  // 5220 by 5460 twips

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    message_ = new QLabel(QStringLiteral("Message"), frame);
    message_->setObjectName(QStringLiteral("lblMessage"));
    message_->setStyleSheet(QStringLiteral("color: #c00000;"));
    message_->setWordWrap(true);
    grid_ = new FlexGrid(frame);
    grid_->setObjectName(QStringLiteral("fg"));
    // No fixed column, because column 0 carries both the date and its tick.
    grid_->setFixedCols(0);
    grid_->setExtendLastCol(true);
    delete_ = new QPushButton(QStringLiteral("Delete"), frame);
    delete_->setObjectName(QStringLiteral("cmdDelete"));
    cancel_ = new QPushButton(QStringLiteral("Cancel"), frame);
    cancel_->setObjectName(QStringLiteral("cmdCancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(delete_);
    buttons->addWidget(cancel_);
    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(message_);
    inner->addWidget(grid_, 1);
    inner->addLayout(buttons);
    (new QVBoxLayout(this))->addWidget(frame);

    connect(grid_, &FlexGrid::cellClicked, this, &WeightTableRepairDialog::fg_Click);
    connect(delete_, &QPushButton::clicked, this, &WeightTableRepairDialog::cmdDelete_Click);
    connect(cancel_, &QPushButton::clicked, this, &WeightTableRepairDialog::cmdCancel_Click);
}

bool WeightTableRepairDialog::fillWithProductWeightDates() {
    QList<QDate> dates;
    try {
        // Read before the grid is touched, so a failed read leaves the rows and ticks as they
        // were.
        dates = EnginePart<ProductWeightStore>(context_).prodWeightDates();
    } catch (const AppError& e) {
        ErrorReporter::ShowAppError(e.number(), QStringLiteral("Form_Load, frmFixWeights"), e.description());
        message_->setText(QStringLiteral("The weight dates could not be read."));
        return false;
    }
    grid_->clearGrid();
    grid_->setCols(1);
    grid_->setFixedRows(1);
    grid_->setFixedCols(0);
    // One row more than the dates, for the heading: three dates give four rows, with the dates in
    // rows 1 to 3. cmdDelete_Click relies on this when it compares the ticked count with rows() -
    // 1.
    grid_->setRows(1 + int(dates.size()));
    grid_->setValue(0, 0, QStringLiteral("Weight Date"));
    grid_->setCellBold(0, 0, true);
    for (int i = 0; i < dates.size(); ++i) {
        // This text is also the key for deletion: deleteDates passes it to readDateText, so the
        // format must stay one that function can read.
        grid_->setValue(i + 1, 0, dates[i].toString(QStringLiteral("M/d/yyyy")));
        setTick(*grid_, i + 1, false);
    }
    message_->setText(dates.isEmpty()
                          ? QStringLiteral("There is no product weight in the database.")
                          : QStringLiteral("Tick the weight dates whose product and variety weights are to be "
                                           "deleted, then press Delete."));
    return true;
}

void WeightTableRepairDialog::fg_Click(int row, int col) {
    // Row 0 is the heading and takes no tick.
    if (row <= 0 || col != 0)
        return;
    // Only state 2 turns into a tick; any other state becomes unticked.
    setTick(*grid_, row, grid_->cellChecked(row, col) == 2);
}

QStringList WeightTableRepairDialog::tickedDates() const {
    QStringList dates;
    // Starts at the heading row, which is never given a tick in this window, so only date rows are
    // collected.
    for (int r = 0; r < grid_->rows(); ++r) {
        if (grid_->cellChecked(r, 0) == 1)
            dates << grid_->text(r, 0);
    }
    return dates;
}

bool WeightTableRepairDialog::deleteDates(const QStringList& dates) {
    for (const QString& text : dates) {
        bool done = false;
        // Kept outside the catch block so that both kinds of failure share one message below. When
        // DelWeightByDate just returns false it stays empty and the user sees the plain "Can't
        // delete" text; a raised error is worked into that text.
        std::optional<AppError> cause;
        try {
            done = EnginePart<ProductWeightStore>(context_).DelWeightByDate(readDateText(text));
        } catch (const AppError& e) {
            cause = e;
            done = false;
        }
        if (!done) {
            const QString own = QStringLiteral("Can't delete ") + text + QStringLiteral(".");
            UserPrompts::inform(cause ? SaveClash::failedSaveText(own, *cause) : own);
            // The remaining dates are not tried, and nothing here restores those already deleted.
            close();
            return false;
        }
    }
    return true;
}

void WeightTableRepairDialog::cmdDelete_Click() {
    const QStringList dates = tickedDates();
    // The question below uses dates.first(), which needs a list that is not empty.
    if (dates.isEmpty()) {
        UserPrompts::inform(QStringLiteral("Please select weight date that need to be deleted"));
        close();
        return;
    }
    QString question = QStringLiteral("\n") + dates.first() + QStringLiteral(", \t\t\n\n");
    for (int i = 1; i < dates.size(); ++i)
        question += dates[i] + QStringLiteral("\t\t\n");
    question += QStringLiteral(" will be deleted from the database, are you sure you want to continue?");
    // After a failure deleteDates has already told the user and closed the window, so the handler
    // stops without asking anything more.
    if (askYesNoCancel(question) == QMessageBox::Yes && !deleteDates(dates))
        return;
    // Every date ticked: asked once more, whatever the first answer.
    if (dates.size() == grid_->rows() - 1 &&
        askYesNoCancel(QStringLiteral("Are you sure you want to delete all the product weights?")) ==
            QMessageBox::Yes &&
        !deleteDates(dates))
        return;
    close();
}

void WeightTableRepairDialog::cmdCancel_Click() { close(); }
