/*
 * Shows the priced products and varieties as a tree in a grid and starts the price comparison of a
 * variety. open() builds a window and fills it through load() before the frame shows it, and a
 * search runs the query again and opens a further window, leaving this one as it is. The hidden
 * IsProd column carries each row's product flag from load() to vsfg_Click(), which puts a "..."
 * button into the clicked cell of a variety. cellButton_ remembers the holder of that button, so
 * that the next click can take it away.
 */
#include "ui/validation/active_product_window.h"

#include "engine/store/engine_part.h"
#include "engine/store/product_queries.h"
#include "platform/core/app_error.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/updates_paused.h"
#include "platform/ui/win_color.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/user_prompts.h"
#include "ui/shared/main_frame.h"
#include "ui/shared/named_widget.h"
#include "ui/shared/text_color.h"
#include "ui/validation/validation_looks.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using ValidationLooks::kRowHeight;

QLabel* blueLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    setEnabledTextColor(label, ValidationLooks::kBlue);
    return label;
}

}  // namespace

// The list is read during load() and not kept, so it need not outlive the call. The returned
// pointer is good until the window closes, as the window then deletes itself.
ActiveProductWindow* ActiveProductWindow::open(EngineContext& context, MainFrame& frame,
                                               const ActiveProductList& list) {
    auto* window = new ActiveProductWindow(context, frame);
    window->load(list);
    frame.showChild(window, MainFrame::Show::Normal);
    return window;
}

ActiveProductWindow::ActiveProductWindow(EngineContext& context, MainFrame& frame, QWidget* parent)
    : ChildWindow(context, QStringLiteral("frmActiveProd"), parent), frame_(frame) {
    setWindowTitle(QStringLiteral("Active Product and Variety Treeview"));
    setAttribute(Qt::WA_DeleteOnClose);
    holdStandardSize();

    auto* searchFrame = named(new QGroupBox(this), "Frame2");
    auto* searchLabel = named(blueLabel(QStringLiteral("Search for a Product or Variety:"), searchFrame), "lblSearch");
    search_ = named(new QLineEdit(searchFrame), "txtSearch");
    setEnabledTextColor(search_, WinColor(0x000080));
    auto* searchButton = named(new QPushButton(QStringLiteral("&Search"), searchFrame), "cmdSearch");
    auto* listAll = named(new QPushButton(QStringLiteral("&List All"), searchFrame), "cmdListAll");
    auto* cancel = named(new QPushButton(QStringLiteral("&Cancel"), searchFrame), "cmdCancel");
    auto* searchRow = new QHBoxLayout(searchFrame);
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(search_, 1);
    for (QPushButton* b : {searchButton, listAll, cancel})
        searchRow->addWidget(b);

    auto* explain =
        named(blueLabel(QStringLiteral("Please Select a Variety for Cross Outlets Price Comparison:"), this),
              "lblExplain");
    auto* listFrame = named(new QGroupBox(QStringLiteral("Active Product/Variety List"), this), "Frame1");
    grid_ = named(new FlexGrid(listFrame), "vsfg");
    (new QVBoxLayout(listFrame))->addWidget(grid_);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(searchFrame);
    outer->addWidget(explain);
    outer->addWidget(listFrame, 1);

    connect(searchButton, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    // Enter in the text box takes the same path as the Search button, with the same refusal of an
    // empty text.
    connect(search_, &QLineEdit::returnPressed, this, [this] { cmdSearch_Click(); });
    connect(listAll, &QPushButton::clicked, this, [this] { cmdListAll_Click(); });
    connect(cancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(grid_, &FlexGrid::cellClicked, this, &ActiveProductWindow::vsfg_Click);
}

// Sets the grid up from nothing: columns and heading first, then the rows in one go, then the
// outline and shading, which need the rows in place.
void ActiveProductWindow::load(const ActiveProductList& list) {
    using namespace ActiveProductCol;
    FlexGrid& g = *grid_;
    const UpdatesPaused paused(g);
    g.clearGrid();
    g.setEnabled(true);
    g.setCols(Count);
    g.setFixedRows(1);
    g.setFixedCols(0);
    g.setRows(1);
    // At 96 pixels an inch a pixel is 15 twips: 2000 / 15 gives 133 and 5000 / 15 gives 333.
    g.setColumnWidth(Code, 133);  // 2000 twips
    g.setColumnWidth(Desc, 333);  // 5000 twips
    g.setColHidden(IsProd, true);
    g.setColDataType(Code, FlexGrid::TypeText);
    g.setColDataType(Desc, FlexGrid::TypeText);
    g.setExtendLastCol(true);
    g.setValue(0, Code, QStringLiteral("Product/Variety Code"));
    g.setValue(0, Desc, QStringLiteral("Description"));
    g.setRangeAlignment(0, Code, 0, Desc, FlexGrid::CenterCenter);
    g.setRangeBold(0, Code, 0, Desc, true);
    g.setRangeForeColor(0, Code, 0, Desc, WinColor(0xFF0000));
    g.setEditable(false);
    g.setOutline(Code, 5);
    g.setOutlineTree(true);
    QList<QVariantList> rows;
    rows.reserve(qsizetype(list.rows.size()));
    for (const ActiveProductRow& row : list.rows) {
        // Sized to Count at once, so that each value can be put at its column's index.
        QVariantList cells(Count);
        cells[Code] = row.code;
        cells[Desc] = row.desc;
        // vsfg_Click() turns this text back into a flag with productFlagOfText(), so the two
        // conversions must stay a pair.
        cells[IsProd] = productFlagText(row.isProd);
        rows << cells;
    }
    g.loadRows(rows);
    // Row 0 is the heading, so grid row r shows list.rows[r - 1]: row 1 takes rows[0]. The index
    // stays in range as long as loadRows() has added one grid row for each list row.
    for (int r = 1; r < g.rows(); ++r) {
        // Products at 0 and varieties at 1 step in as the product window's tree does,
        // whose levels start at 1.
        g.setRowOutline(r, true, list.rows[size_t(r - 1)].outlineLevel() + 1);
        if (r % 2 == 1)
            g.setRangeBackColor(r, Code, r, Desc, WinColor(0xF0F0F0));
    }
    g.verticalHeader()->setDefaultSectionSize(kRowHeight);
    g.setSelectionBehavior(QAbstractItemView::SelectItems);
    search_->setText(list.searchText);
}

// An empty text is what List All passes on, so without this check Search on an empty box would
// list everything. A text of blanks is not empty and goes to the query.
void ActiveProductWindow::cmdSearch_Click() {
    if (search_->text().isEmpty()) {
        UserPrompts::inform(QStringLiteral("Please key in the search text"));
        search_->setFocus();
        return;
    }
    listAgain(search_->text(), QStringLiteral("cmdSearch_Click"));
}

void ActiveProductWindow::cmdListAll_Click() { listAgain({}, QStringLiteral("cmdListAll_Click")); }

// The query is an argument of open() and so runs before a window is made: when it throws, the
// error is reported under the calling handler's name and no new window appears.
void ActiveProductWindow::listAgain(const QString& searchText, const QString& procedure) {
    try {
        open(context(), frame_, CrossOutletPriceCheck(EnginePart<ProductQueries>(context()), searchText));
    } catch (const AppError& e) {
        reportError(e, procedure);
    }
}

void ActiveProductWindow::cmdCancel_Click() { closeWindow(); }

// The old button goes before the new row is looked at, so a click on the heading or on a product
// leaves the grid without one.
void ActiveProductWindow::vsfg_Click(int row, int col) {
    if (cellButton_) {
        // Qt deletes a removed cell widget later, from the event loop; hiding it first makes it
        // vanish at once. Its cell is read from the properties set below.
        cellButton_->hide();
        grid_->removeCellWidget(cellButton_->property("row").toInt(), cellButton_->property("col").toInt());
        cellButton_ = nullptr;
    }
    if (row < grid_->fixedRows() || productFlagOfText(grid_->text(row, ActiveProductCol::IsProd)))
        return;
    // The cell keeps showing its text; the button sits at its right edge.
    auto* holder = new QWidget;
    holder->setProperty("row", row);
    holder->setProperty("col", col);
    auto* button = named(new QToolButton(holder), "cellButton");
    button->setText(QStringLiteral("..."));
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(button);
    connect(button, &QToolButton::clicked, this, [this, row, col] { vsfg_CellButtonClick(row, col); });
    // The table takes ownership of the holder, which is why it was made without a parent and is
    // not deleted here.
    grid_->setCellWidget(row, col, holder);
    cellButton_ = holder;
}

// The column does not matter: the button opens the same comparison from the code cell and from the
// description cell. A row without a code does nothing.
void ActiveProductWindow::vsfg_CellButtonClick(int row, int) {
    const QString code = grid_->text(row, ActiveProductCol::Code);
    if (code.isEmpty())
        return;
    Commands::run(CommandId::LoadPriceComparison, {code, grid_->text(row, ActiveProductCol::Desc)});
}
