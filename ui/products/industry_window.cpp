/*
 * Shows the industry codes in a two-column grid, either the whole list or those that match the
 * words typed. Both ways ask GetSIC for a result and hand it to PopGrid, which lets CheckResult
 * decide whether the list frame is seen at all and then rebuilds the grid from its heading down.
 * Opening the window runs Form_Load, which starts with the whole list. Keys pressed in the search
 * box pass through eventFilter first, so that Enter searches and Down moves into the list.
 */
#include "ui/products/industry_window.h"

#include "engine/queries/classification.h"
#include "engine/store/engine_part.h"
#include "platform/core/app_error.h"
#include "platform/ui/flex_grid.h"
#include "shell/error_reporter.h"
#include "shell/user_prompts.h"
#include "ui/products/product_looks.h"
#include "ui/shared/named_widget.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

IndustryWindow* IndustryWindow::open(EngineContext& context, MainFrame& frame) {
    // The first callback builds the window and the second fills it, so the constructor itself runs
    // no query.
    return showSingle<IndustryWindow>(
        frame, MainFrame::Show::Maximized, [&] { return new IndustryWindow(context); },
        [](IndustryWindow& window) { window.Form_Load(); });
}

IndustryWindow::IndustryWindow(EngineContext& context, QWidget* parent)
    : ChildWindow(context, QStringLiteral("frmSelectInd"), parent) {
    setWindowTitle(QStringLiteral("Select an Industry"));
    setAttribute(Qt::WA_DeleteOnClose);

    searchFrame_ = named(new QGroupBox(QStringLiteral("Search for Industry"), this), "Frame1");
    search_ = named(new QLineEdit(searchFrame_), "txtSearchInd");
    auto* searchButton = named(new QPushButton(QStringLiteral("Search"), searchFrame_), "cmdSearch");
    auto* listAll = named(new QPushButton(QStringLiteral("List All"), searchFrame_), "cmdListAll");
    auto* cancel = named(new QPushButton(QStringLiteral("Cancel"), searchFrame_), "cmdCancel");
    auto* line = new QHBoxLayout(searchFrame_);
    line->addWidget(named(new QLabel(QStringLiteral("Key words:"), searchFrame_), "Label1"));
    line->addWidget(search_, 1);
    for (QPushButton* b : {searchButton, listAll, cancel})
        line->addWidget(b);

    listFrame_ = named(new QGroupBox(QStringLiteral("Industry Information (Double Click to Select)"), this), "Frame2");
    grid_ = named(new FlexGrid(listFrame_), "vsfg");
    (new QVBoxLayout(listFrame_))->addWidget(grid_);
    for (QGroupBox* frame : {searchFrame_, listFrame_})
        ProductLooks::boldCaption(frame, "palette(highlight)");
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(searchFrame_);
    outer->addWidget(listFrame_, 1);

    connect(searchButton, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(listAll, &QPushButton::clicked, this, [this] { cmdListAll_Click(); });
    connect(cancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // The filter sees the box's key presses before the box does, which is what lets Enter and Down
    // act on the window.
    search_->installEventFilter(this);
}

void IndustryWindow::Form_Load() {
    // The list frame stays hidden until CheckResult finds rows to show, so a failed first query
    // leaves the search box alone on the window.
    listFrame_->hide();
    searchFrame_->setTitle(QStringLiteral("Search for an industry from ISIC"));
    cmdListAll_Click();
}

void IndustryWindow::cmdListAll_Click() {
    grid_->setEnabled(true);
    grid_->show();
    try {
        // The word "All" takes the place of the key words and asks for the whole list; typing
        // exactly All in the search box sends the same request.
        PopGrid(EnginePart<ClassificationQueries>(context()).GetSIC(QStringLiteral("All")));
    } catch (const AppError& e) {
        ErrorReporter::ShowAppError(e.number(), QStringLiteral("cmdListAll_click in frmSelectInd"), e.description());
    }
}

void IndustryWindow::cmdSearch_Click() {
    // Blanks typed around the words are no part of them.
    const QString words = search_->text().trimmed();
    // An empty search stops before the query, so the list already on show stays as it is.
    if (words.isEmpty()) {
        UserPrompts::inform(QStringLiteral("Please provide the key word for search!"));
        search_->setFocus();
        return;
    }
    try {
        PopGrid(EnginePart<ClassificationQueries>(context()).GetSIC(words));
    } catch (const AppError& e) {
        ErrorReporter::ShowAppError(e.number(), QStringLiteral("cmdSearch_Click, frmSelectInd"), e.description());
    }
}

void IndustryWindow::cmdCancel_Click() { closeWindow(); }

// Shows and enables the list for a result with rows, and hides it, tells the user and returns to
// the search box for an empty one. PopGrid goes on only when this returns true.
bool IndustryWindow::CheckResult(const QueryResult& result) {
    const bool found = !result.isEmpty();
    listFrame_->setVisible(found);
    listFrame_->setEnabled(found);
    grid_->setVisible(found);
    grid_->setEnabled(found);
    if (!found) {
        UserPrompts::inform(QStringLiteral("No record has been found for this key word"));
        search_->setFocus();
    }
    return found;
}

void IndustryWindow::PopGrid(const QueryResult& result) {
    if (!CheckResult(result))
        return;
    // Cleared only after the check, so an empty result hides the earlier rows without rebuilding
    // the grid.
    grid_->clearGrid();
    const QList<IndustryCode> codes = IndustryCode::rowsOf(result);
    grid_->setCols(IndustryCol::Count);
    grid_->setFixedRows(1);
    grid_->setFixedCols(0);
    // One row more than there are codes, for the heading: 3 codes make 4 rows, and code i stands
    // in row i + 1.
    grid_->setRows(int(codes.size()) + 1);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setValue(0, IndustryCol::Code, QStringLiteral("ISIC Code"));
    grid_->setValue(0, IndustryCol::Desc, QStringLiteral("ISIC Description"));
    grid_->setRangeBold(0, IndustryCol::Code, 0, IndustryCol::Desc, true);
    grid_->setRangeAlignment(0, IndustryCol::Code, 0, IndustryCol::Desc, FlexGrid::CenterCenter);
    for (int i = 0; i < codes.size(); ++i) {
        const int r = i + 1;
        grid_->setValue(r, IndustryCol::Code, codes.at(i).code1.toString().trimmed());
        grid_->setValue(r, IndustryCol::Desc, codes.at(i).description.toString().trimmed());
        // Rows 1, 3, 5 and so on are shaded, starting with the first row under the heading.
        if (r % 2 == 1)
            grid_->setRangeBackColor(r, IndustryCol::Code, r, IndustryCol::Desc, ProductLooks::lightGrey());
    }
    for (int c = IndustryCol::Code; c < IndustryCol::Count; ++c)
        grid_->setColAlignment(c, FlexGrid::LeftCenter);
    grid_->setColumnWidth(IndustryCol::Code, 100);
    grid_->setColumnWidth(IndustryCol::Desc, 543);
    grid_->setExtendLastCol(true);
    grid_->setExplorerBar(true);
    listFrame_->setTitle(QStringLiteral("ISIC Code - total %1 records ").arg(codes.size()));
}

// Returning true keeps the key from the search box; everything not handled here goes on to
// ChildWindow. With Shift held, Enter and Down are left alone.
bool IndustryWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == search_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Key_Return is the main Enter key and Key_Enter the one on the keypad, so both have to be
        // tested.
        if (!(key->modifiers() & Qt::ShiftModifier) && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            cmdSearch_Click();
            return true;
        }
        // More than one row means that at least one code stands under the heading; otherwise row 1
        // would not exist to be selected.
        if (!(key->modifiers() & Qt::ShiftModifier) && key->key() == Qt::Key_Down && grid_->rows() > 1) {
            grid_->setFocus();
            grid_->setCurrentCell(1, IndustryCol::Code);
            grid_->selectRow(1);
            return true;
        }
    }
    return ChildWindow::eventFilter(watched, event);
}
