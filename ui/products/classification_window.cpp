/*
 * Shows the product classification in a grid and hands a picked level-7 row to whoever asked for
 * it. The static openers find or create the single window and call serve, which sets the purpose
 * and the request that listing, menu and pick all depend on. Listing and search read through
 * ClassificationQueries and fill the grid in PopGrid, which also stores each leaf's entry in its
 * code cell. ApplySelectedCode reads that entry back, gets the product code for it, and then
 * either calls the request or closes the window and starts the variety chooser.
 */
#include "ui/products/classification_window.h"

#include "engine/queries/classification.h"
#include "engine/store/engine_part.h"
#include "platform/core/app_error.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/updates_paused.h"
#include "shell/after_event.h"
#include "shell/error_reporter.h"
#include "shell/user_prompts.h"
#include "ui/products/classification_rows.h"
#include "ui/products/product_looks.h"
#include "ui/products/product_pictures.h"
#include "ui/products/variety_picker.h"
#include "ui/shared/cell_note_window.h"
#include "ui/shared/grid_menus.h"
#include "ui/shared/main_frame.h"
#include "ui/shared/named_widget.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Told in two cases: the row is not of level 7, or its entry yields no product code.
const QString kLevelMessage = QStringLiteral("Invalid COICOP-ICP Code, Please select at 7 digit level!");

// True for Return and the keypad's Enter without Shift. The type is checked first because the cast
// is valid only for key events.
bool isEnter(const QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ShiftModifier);
}

}  // namespace

ClassificationWindow::ClassificationWindow(EngineContext& context, MainFrame& frame, QWidget* parent)
    : ChildWindow(context, QStringLiteral("frmSelectProd"), parent), frame_(frame) {
    setWindowTitle(QStringLiteral("Select a Product"));
    // Closing destroys the object, so code that goes on after closeWindow() has to work from local
    // copies, as ApplySelectedCode does.
    setAttribute(Qt::WA_DeleteOnClose);

    searchFrame_ = named(new QGroupBox(QStringLiteral("Search for Product"), this), "Frame1");
    search_ = named(new QLineEdit(searchFrame_), "txtSearchProd");
    searchButton_ = named(new QPushButton(QStringLiteral("&Search"), searchFrame_), "cmdSearch");
    listAll_ = named(new QPushButton(QStringLiteral("&List All"), searchFrame_), "cmdListAll");
    cancel_ = named(new QPushButton(QStringLiteral("&Cancel"), searchFrame_), "cmdCancel");
    auto* searchLine = new QHBoxLayout(searchFrame_);
    searchLine->addWidget(named(new QLabel(QStringLiteral("Key words:"), searchFrame_), "Label1"));
    searchLine->addWidget(search_, 1);
    for (QPushButton* b : {searchButton_, listAll_, cancel_})
        searchLine->addWidget(b);

    listFrame_ =
        named(new QGroupBox(QStringLiteral("Product Classification Information (Double Click to Select)"), this),
              "Frame2");
    grid_ = named(new FlexGrid(listFrame_), "vsfg");
    (new QVBoxLayout(listFrame_))->addWidget(grid_);
    grid_->setOutlineTree(true);
    grid_->setWordWrap(true);
    for (QGroupBox* frame : {searchFrame_, listFrame_})
        ProductLooks::boldCaption(frame, "palette(highlight)");

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(searchFrame_);
    outer->addWidget(listFrame_, 1);

    noteMenu_ = GridMenus::build(GridMenus::PopupNote, this);
    // Below the last row the menu has no row to act on.
    grid_->setRowMenu([this](int row, int) { return row >= 0 ? noteMenu() : nullptr; });
    // "Select" closes this window: the items run after the menu has handled its click.
    connect(GridMenus::item(noteMenu_, QStringLiteral("mnuNote")), &QAction::triggered, this,
            [this] { AfterEvent::run(this, [this] { mnuNote_Click(); }); });
    connect(GridMenus::item(noteMenu_, QStringLiteral("mnuSelect")), &QAction::triggered, this,
            [this] { AfterEvent::run(this, [this] { ApplySelectedCode(); }); });

    connect(searchButton_, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(listAll_, &QPushButton::clicked, this, [this] { cmdListAll_Click(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // The pick closes this window: not inside its grid's own double-click.
    connect(grid_, &FlexGrid::cellDoubleClicked, this,
            [this] { AfterEvent::run(this, [this] { ApplySelectedCode(); }); });
    // The filters let eventFilter see Enter before the search box or the grid handles it.
    search_->installEventFilter(this);
    grid_->installEventFilter(this);
}

ClassificationWindow* ClassificationWindow::OpenForReview(EngineContext& context, MainFrame& frame) {
    ClassificationWindow* window = showSingle<ClassificationWindow>(
        frame, MainFrame::Show::Maximized, [&] { return new ClassificationWindow(context, frame); },
        [](ClassificationWindow& w) { w.Form_Load(); });
    // Set after the window is obtained, so one already open for a pick goes back to review: the
    // default request drops the earlier opener's callbacks.
    window->serve(Purpose::Review);
    return window;
}

ClassificationWindow* ClassificationWindow::ShowCodeSelector(EngineContext& context, MainFrame& frame,
                                                             const ProductCodeRequest& request) {
    ClassificationWindow* window = showSingle<ClassificationWindow>(
        frame, MainFrame::Show::Maximized,
        [&] {
            auto* w = new ClassificationWindow(context, frame);
            // The purpose is set before Form_Load runs, because the first listing passes it to
            // GetCPI: 9 here, where an unserved window would pass 0.
            w->serve(Purpose::ProductGrid, request);
            return w;
        },
        [](ClassificationWindow& w) { w.Form_Load(); });
    // Repeated for a window that was already open, which the creating function above does not
    // touch: a pick must go to the latest request, not to the row that asked before.
    window->serve(Purpose::ProductGrid, request);
    return window;
}

ClassificationWindow* ClassificationWindow::ListForVarietyParent(EngineContext& context, MainFrame& frame,
                                                                 const QString& strProdDef) {
    // No Form_Load is given here: this opener does its own listing below, after serve, so that
    // GetCPI gets purpose 8. ListAll takes the search box into account, so words left in an open
    // window narrow the list.
    ClassificationWindow* window = showSingle<ClassificationWindow>(frame, MainFrame::Show::Maximized, [&] {
        return new ClassificationWindow(context, frame);
    });
    window->serve(Purpose::VarietyParent);
    window->ListAll(strProdDef);
    return window;
}

std::function<void()> ClassificationWindow::parentCodeList(EngineContext& context, MainFrame& frame) {
    // Holds references to the context and the frame, which must outlive the function, but not the
    // window: it can still be called when the picker that supplied it is closed.
    return [&context, &frame] { ListForVarietyParent(context, frame); };
}

// Purpose and request change together. Callers that leave the request out clear the old one, so no
// callback outlasts the purpose it came with.
void ClassificationWindow::serve(Purpose purpose, const ProductCodeRequest& request) {
    purpose_ = purpose;
    request_ = request;
}

// Asked anew at each use, since the opener may close while this window stays open. The test for an
// empty function comes first because calling one throws.
bool ClassificationWindow::servesProductGrid() const {
    return purpose_ == Purpose::ProductGrid && request_.takesPick && request_.takesPick();
}

void ClassificationWindow::Form_Load() {
    // The list stays hidden until CheckResult finds rows. cmdListAll_Click makes the grid visible,
    // but it remains unseen while the frame around it is hidden.
    showList(false);
    // The main window puts a maximised window's caption in brackets itself.
    setWindowTitle(QStringLiteral("Select a Product Code"));
    searchFrame_->setTitle(QStringLiteral("Search for a product from ..."));
    search_->setFocus();
    cmdListAll_Click();
}

// Frame and grid are switched together: in Qt a child hidden explicitly does not come back when
// its parent is shown.
void ClassificationWindow::showList(bool shown) {
    listFrame_->setVisible(shown);
    listFrame_->setEnabled(shown);
    grid_->setVisible(shown);
    grid_->setEnabled(shown);
}

void ClassificationWindow::ListAll(const QString& strProdDef) {
    const QString typed = keyWords();
    // "All" stands in for an empty box: blanks alone give "All", while " rice " gives "rice".
    const QString text = typed.isEmpty() ? QStringLiteral("All") : typed;
    QueryResult result;
    try {
        result = EnginePart<ClassificationQueries>(context()).GetCPI(text, strProdDef, 0, false, int(purpose_));
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("ListAll"));
        return;
    }
    // With no rows the list is hidden and the grid is not refilled. A failed read returns earlier
    // and leaves the list as it was.
    if (CheckResult(result))
        PopGrid(result);
}

void ClassificationWindow::cmdListAll_Click() {
    grid_->setEnabled(true);
    grid_->setVisible(true);
    // Must come before ListAll, which would otherwise list only what matches the words still in
    // the box.
    search_->clear();
    ListAll(QStringLiteral("ICPSPD"));
}

QString ClassificationWindow::keyWords() const { return search_->text().trimmed(); }

void ClassificationWindow::cmdSearch_Click() {
    const QString text = keyWords();
    if (text.isEmpty()) {
        UserPrompts::inform(QStringLiteral("Please provide the key word for search!"));
        search_->setFocus();
        return;
    }
    QueryResult result;
    try {
        bool byCode = false;
        // Only the first two characters decide, and the number itself is dropped: "01.1" is looked
        // up as a code because "01" is a number, "rice" as a word because "ri" is not. "12 eggs"
        // therefore counts as a code too.
        text.left(2).toDouble(&byCode);
        const EnginePart<ClassificationQueries> engine(context());
        if (byCode) {
            result = engine.GetCPIByCode(text);
        } else {
            // The two purposes that take a pick survive a word search. Review turns into Search
            // and stays so for later listings, until serve sets it again.
            if (purpose_ != Purpose::VarietyParent && purpose_ != Purpose::ProductGrid)
                purpose_ = Purpose::Search;
            result = engine.GetCPI(text, QStringLiteral("ICPSPD"), 0, false, int(purpose_));
        }
    } catch (const AppError& e) {
        ErrorReporter::ShowAppError(e.number(), QStringLiteral("cmdSearch, frmSelectProd"), e.description());
        return;
    }
    // Runs for an empty result too, unlike in ListAll: old rows are cleared and the frame's title
    // reports that nothing was found, with no message box.
    PopGrid(result);
    // A list hidden after a listing that found nothing comes back with rows found.
    if (!result.isEmpty())
        showList(true);
}

void ClassificationWindow::cmdCancel_Click() { closeWindow(); }

// Decides whether ListAll may fill the grid. On an empty result it hides the list, tells the user
// and puts the cursor back in the search box for another try.
bool ClassificationWindow::CheckResult(const QueryResult& result) {
    if (!result.isEmpty()) {
        showList(true);
        return true;
    }
    showList(false);
    UserPrompts::inform(QStringLiteral("No record has been found for this key word"));
    search_->setFocus();
    return false;
}

void ClassificationWindow::PopGrid(const QueryResult& result) {
    using namespace ClassificationCol;
    // Declared before the first change and kept to the end of the method, so it also covers the
    // early return for an empty result.
    const UpdatesPaused paused(*grid_);
    grid_->clearGrid();
    grid_->setCols(Count);
    grid_->setFixedRows(1);
    grid_->setFixedCols(0);
    // Leaves just the heading row, which is all the grid holds if the result is empty.
    grid_->setRows(1);
    const QList<std::pair<int, int>> widths = {{167, FlexGrid::LeftCenter},
                                               {67, FlexGrid::LeftCenter},
                                               {53, FlexGrid::CenterCenter},
                                               {333, FlexGrid::General}};
    const QStringList headers = {QStringLiteral("COICOP-ICP"), QStringLiteral("COICOP"), QStringLiteral("Level"),
                                 QStringLiteral("Description")};
    // Both lists are read by column number, so they need one item per column, in the order of
    // ClassificationCol.
    for (int c = Code; c < Count; ++c) {
        grid_->setColumnWidth(c, widths.at(c).first);
        grid_->setColAlignment(c, widths.at(c).second);
        grid_->setValue(0, c, headers.at(c));
    }
    grid_->setRangeBold(0, Code, 0, Title, true);
    grid_->setRangeAlignment(0, Code, 0, Title, FlexGrid::CenterCenter);
    searchFrame_->setTitle(QStringLiteral("Search for a product from ICPSPD Classification"));
    if (result.isEmpty()) {
        listFrame_->setTitle(QStringLiteral("Nothing has been found in the database"));
        return;
    }
    listFrame_->setTitle(QStringLiteral("ICPSPD Product Coding System - Total %1 records ").arg(result.rowCount()));
    grid_->setOutline(Code, 5);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setExtendLastCol(true);
    grid_->setExplorerBar(true);

    const QList<ClassificationRow> rows = ClassificationRows(result);
    // Row 0 is the heading, so item i goes to row i + 1: three items need four grid rows and fill
    // rows 1 to 3.
    grid_->setRows(int(rows.size()) + 1);
    for (int i = 0; i < rows.size(); ++i) {
        const ClassificationRow& row = rows.at(i);
        const int r = i + 1;
        grid_->setValue(r, Code, row.code);
        grid_->setValue(r, Coicop, row.coicop);
        grid_->setValue(r, Level, row.level);
        grid_->setValue(r, Title, row.title);
        grid_->setRowOutline(r, row.isNode, row.outlineLevel);
        // The entry travels with its row when the list is sorted; no note is read off column 0.
        if (!row.isNode)
            grid_->setCellData(r, Code, row.entryId);
        // Each note is kept as data of the cell it explains. These columns differ from Code, so a
        // note never overwrites a leaf's entry.
        const std::pair<int, QString> notes[] = {{Title, row.titleNote}, {Coicop, row.coicopNote}};
        for (const auto& [col, note] : notes)
            if (!note.isEmpty()) {
                grid_->setCellData(r, col, note);
                grid_->setCellPicture(r, col, ProductPictures::noteMark(), FlexGrid::RightTop);
            }
        grid_->setRowHeight(r, ProductLooks::kRowHeight);
        if (row.level.trimmed() == QLatin1String("6"))
            grid_->setRangeBackColor(r, Code, r, Title, ProductLooks::lightGrey());
    }
    // Replaces the count of entries set above with the count of rows, which can differ: ten
    // entries that each give a row, two of them level 6 with an SPD code, make twelve.
    listFrame_->setTitle(QStringLiteral("COICOP-ICP Product Classification, generating %1 Records.").arg(rows.size()));
}

void ClassificationWindow::ApplySelectedCode() {
    using namespace ClassificationCol;
    const int row = grid_->currentRow();
    // Row 0 is the heading and a negative row means no selection; neither can be picked.
    if (row < 1)
        return;
    // Worked out once and kept, because the choice is needed again after the window has closed.
    const bool forProductGrid = servesProductGrid();
    if (!forProductGrid && purpose_ != Purpose::VarietyParent)
        return;
    // Leaves carry exactly "7" in this column. Nodes are refused here, before their code cell,
    // which holds no entry, is read.
    if (grid_->text(row, Level) != QLatin1String("7")) {
        UserPrompts::inform(kLevelMessage);
        return;
    }
    // The entry's own code: a search lists descriptions under nodes not their own.
    ClassificationPick picked;
    try {
        picked = EnginePart<ClassificationQueries>(context()).productOfEntry(grid_->cellData(row, Code));
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("ApplySelectedCode"));
        return;
    }
    // An entry without a product code leaves the window open, so the user can pick another row.
    if (picked.code.isEmpty()) {
        UserPrompts::inform(kLevelMessage);
        return;
    }
    const QString& code = picked.code;
    const QString& desc = picked.desc;
    // Everything needed below is copied or bound to locals first, since members must not be used
    // once the window is closed. The copied request also keeps its callbacks alive during the
    // call.
    EngineContext& context = this->context();
    MainFrame& frame = frame_;
    const ProductCodeRequest request = request_;
    if (forProductGrid)
        request.apply(code, desc);
    closeWindow();
    // The chooser starts only after this window has closed. It is given parentCodeList so that it
    // can bring up the classification again, in a new picker if none is open.
    if (!forProductGrid) {
        QString varietyCode;
        QString varietyDesc;
        SelectVariety(context, frame, code, desc, varietyCode, varietyDesc, parentCodeList(context, frame), true);
    }
}

void ClassificationWindow::mnuNote_Click() { CellNoteWindow::ExplainCell(*grid_); }

QMenu* ClassificationWindow::noteMenu() {
    // Evaluated each time the menu is asked for, as the opener may have stopped taking picks. For
    // a variety parent "Select" stays hidden; there the pick is made by double-click or Enter.
    const bool select = servesProductGrid();
    GridMenus::item(noteMenu_, QStringLiteral("mnuNote"))->setVisible(true);
    GridMenus::item(noteMenu_, QStringLiteral("mnuBar2"))->setVisible(select);
    GridMenus::item(noteMenu_, QStringLiteral("mnuSelect"))->setVisible(select);
    return noteMenu_;
}

// Enter searches from the box and picks from the grid. Returning true stops the key there, so the
// widget does not act on it as well; other events go on to ChildWindow.
bool ClassificationWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == search_ && isEnter(event)) {
        cmdSearch_Click();
        return true;
    }
    if (watched == grid_ && isEnter(event)) {
        ApplySelectedCode();
        return true;
    }
    return ChildWindow::eventFilter(watched, event);
}
