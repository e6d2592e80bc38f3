/*
 * Shows a level of the item classification and the list of areas as two ticked grids, and passes
 * the ticked rows to ItemWeightSheets to build an upload template in a worksheet. Opening reads
 * the areas first, then creates and shows the window, then fills the area grid and the
 * classification grid. Changing the level or the mixed-level box reads the classification again
 * and ticks every item afresh, while the area ticks stay. The ticks live only in the grids, and
 * Generate reads its choice from there. Refresh replaces the whole window by a new one.
 */
#include "ui/weights/weight_template_window.h"

#include "engine/queries/classification.h"
#include "engine/store/cell_value.h"
#include "engine/store/engine_part.h"
#include "engine/store/reference_lists.h"
#include "platform/core/app_error.h"
#include "platform/ui/flex_grid.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/error_reporter.h"
#include "shell/user_prompts.h"
#include "ui/shared/main_frame.h"
#include "ui/shared/worksheet_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor kShade(0xF0, 0xF0, 0xF0);
// The grid's tick state for a ticked cell, both set and tested below.
constexpr int kChecked = 1;
constexpr int kRowHeight = 20;  // 300 twips

// Twips to pixels at the screen's 15 twips a pixel.
int px(int twips) { return twips / 15; }

}  // namespace

WeightTemplateWindow::WeightTemplateWindow(EngineContext& context, MainFrame& frame, QWidget* parent)
    : ChildWindow(context, QStringLiteral("frmWeightTemp"), parent), frame_(frame) {
    setWindowTitle(QStringLiteral("Generate Spreadsheet Template for Weights Uplaod"));
    // 707 by 490 pixels, since px divides by 15.
    setMinimumSize(px(10605), px(7350));

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    auto* levelRow = new QHBoxLayout;
    levelRow->addWidget(new QLabel(QStringLiteral("Select Level:"), left));
    levelList_ = named(new QComboBox(left), "cmbDigit");
    // The user can type a level as well as pick one, which is why the level is read from the box's
    // text through requireWholeNumber and not from its index.
    levelList_->setEditable(true);
    for (int level = 1; level <= 7; ++level)
        levelList_->addItem(QString::number(level));
    // The item itself, not only its text: an editable box whose text differs from its
    // item takes the text as a choice when it loses the focus, which would reload the
    // grid and tick every item again.
    levelList_->setCurrentIndex(levelList_->findText(QStringLiteral("5")));
    levelRow->addWidget(levelList_);
    leftLayout->addLayout(levelRow);
    mixedLevels_ = named(new QCheckBox(QStringLiteral("Display Mixed Level"), left), "chkLevel");
    leftLayout->addWidget(mixedLevels_);
    areas_ = named(new FlexGrid(left), "VSArea");
    leftLayout->addWidget(areas_, 1);
    // Each entry pairs the member to fill with its object name and its caption: the first makes
    // generate_, named "cmdOK" and labelled "Generate". The order here is the order of the buttons
    // in the panel.
    const std::pair<QPushButton**, std::pair<const char*, const char*>> made[] = {
        {&generate_, {"cmdOK", "Generate"}},
        {&refresh_, {"cmdRefresh", "Refresh"}},
        {&addArea_, {"cmdAddArea", "Add Area"}},
        {&cancel_, {"cmdCancel", "Cancel"}},
    };
    for (const auto& [button, names] : made) {
        *button = new QPushButton(QString::fromLatin1(names.second), left);
        (*button)->setObjectName(QString::fromLatin1(names.first));
        leftLayout->addWidget(*button);
    }

    itemFrame_ = named(new QGroupBox(this), "Frame3");
    items_ = named(new FlexGrid(itemFrame_), "vsfg");
    (new QVBoxLayout(itemFrame_))->addWidget(items_);

    // The left panel takes 29 % of the width, the classification 71 %.
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(left, 29);
    layout->addWidget(itemFrame_, 71);

    // The ticks are all the user changes in the classification: Space turns the row's
    // over wherever the current cell is, and typing finds a row, editing no text.
    items_->setCheckOnClick(true);
    items_->setRowCheckColumn(WeightTemplateItemCol::Code);
    areas_->setCheckOnClick(true);
    // QComboBox sends activated only for a choice made by the user, so setting level 5 above
    // starts no read. It is also sent when the same level is picked again, which reloads the grid
    // and ticks every item.
    connect(levelList_, &QComboBox::activated, this, [this] { cmbDigit_Click(); });
    connect(mixedLevels_, &QCheckBox::clicked, this, [this] { cmbDigit_Click(); });
    connect(generate_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(refresh_, &QPushButton::clicked, this, [this] { cmdRefresh_Click(); });
    connect(addArea_, &QPushButton::clicked, this, [this] { cmdAddArea_Click(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

WeightTemplateWindow* WeightTemplateWindow::ShowItemWeightTemplate(EngineContext& context, MainFrame& frame) {
    // Read before any window exists, so a failure here leaves none behind.
    const QList<AreaRow> areas = AreaRow::rowsOf(EnginePart<ReferenceLists>(context).GetArea());
    if (areas.isEmpty()) {
        const QMessageBox::StandardButton answer =
            UserPrompts::show({QMessageBox::NoIcon,
                               {},
                               QStringLiteral("No area has been defined. Do you want to add an area."),
                               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel});
        if (answer == QMessageBox::Yes) {
            try {
                Commands::run(CommandId::LoadArea);
            } catch (const AppError&) {
                // The area list reports nothing here; the user may open it again.
            }
        }
        // No window is made whatever the answer was; areas added in the meantime count at the next
        // call.
        return nullptr;
    }
    auto* window = new WeightTemplateWindow(context, frame);
    frame.showChild(window, MainFrame::Show::Normal);
    // Both fills come after the window is shown. An error raised by readClassification goes to the
    // caller while the window stays open with its areas filled.
    window->loadAreas(areas);
    window->readClassification();
    return window;
}

void WeightTemplateWindow::loadAreas(const QList<AreaRow>& areas) {
    areas_->clearGrid();
    areas_->setCols(WeightTemplateAreaCol::Count);
    areas_->setFixedRows(1);
    areas_->setFixedCols(0);
    const int n = int(areas.size());
    // Two rows more than the areas, for the heading and the closing "Total" row: three areas give
    // five rows, with the areas in rows 1 to 3 and Total in row 4.
    areas_->setRows(n + 2);
    areas_->setValue(0, WeightTemplateAreaCol::Code, QStringLiteral("Area Code"));
    areas_->setRangeAlignment(0, WeightTemplateAreaCol::Code, 0, WeightTemplateAreaCol::Code, FlexGrid::CenterCenter);
    areas_->setRowHeight(0, kRowHeight);
    for (int r = 0; r < n; ++r) {
        areas_->setValue(r + 1, WeightTemplateAreaCol::Code, areas[r].AreaCode.toString());
        areas_->setValue(r + 1, WeightTemplateAreaCol::Desc, areas[r].AreaDesc.toString());
    }
    areas_->setValue(n + 1, WeightTemplateAreaCol::Code, QStringLiteral("Total"));
    areas_->setColHidden(WeightTemplateAreaCol::Desc, true);
    areas_->setExtendLastCol(true);
    // The Total row is ticked and coloured like the areas, so chosenAreas returns its text "Total"
    // among the area codes while it stays ticked.
    for (int row = 1; row < areas_->rows(); ++row) {
        areas_->setCellChecked(row, WeightTemplateAreaCol::Code, kChecked);
        if (row % 2 == 0)
            areas_->setCellBackColor(row, WeightTemplateAreaCol::Code, kShade);
    }
    areas_->setRangeForeColor(1, WeightTemplateAreaCol::Code, areas_->rows() - 1, WeightTemplateAreaCol::Code,
                              QColor(0, 0, 255));
    areas_->setRangeBold(1, WeightTemplateAreaCol::Code, areas_->rows() - 1, WeightTemplateAreaCol::Code, true);
}

void WeightTemplateWindow::readClassification() {
    // Errors are not caught here: cmbDigit_Click reports them, and ShowItemWeightTemplate passes
    // them on. As rows_ is assigned only after a successful query, a failed one leaves both the
    // rows and the grid as they were.
    const int level = requireWholeNumber(levelList_->currentText(), QStringLiteral("the level"));
    rows_ = EnginePart<ClassificationQueries>(context()).GetCPI(QStringLiteral("ALL"), QStringLiteral("ICPSPD"), level,
                                                                mixedLevels_->isChecked());
    LoadCoicopGrid(rows_);
}

void WeightTemplateWindow::LoadCoicopGrid(const QueryResult& rows) {
    // Used only for the frame's caption. It is read from the box again, so the rows passed in
    // should be those of the level the box shows.
    const int level = requireWholeNumber(levelList_->currentText(), QStringLiteral("the level"));
    items_->clearGrid();
    items_->setRows(1);
    items_->setCols(WeightTemplateItemCol::Count);
    items_->setFixedRows(1);
    items_->setFixedCols(0);
    // In twips. px drops the remainder, giving 93, 60, 40 and 333 pixels. The spare fifth column
    // gets no width here and takes up the rest as the last column.
    const int widths[] = {1400, 900, 600, 5000};
    for (int c = 0; c < 4; ++c)
        items_->setColumnWidth(c, px(widths[c]));
    items_->setColAlignment(WeightTemplateItemCol::Code, FlexGrid::LeftCenter);
    items_->setColAlignment(WeightTemplateItemCol::Coicop, FlexGrid::LeftCenter);
    items_->setColAlignment(WeightTemplateItemCol::Level, FlexGrid::CenterCenter);
    items_->setExtendLastCol(true);
    const QStringList headers = {QStringLiteral("COICOP-ICP"), QStringLiteral("COICOP"), QStringLiteral("Level"),
                                 QStringLiteral("Description")};
    for (int c = 0; c < headers.size(); ++c)
        items_->setValue(0, c, headers.at(c));
    items_->setRangeBold(0, WeightTemplateItemCol::Code, 0, WeightTemplateItemCol::Desc, true);
    items_->setRangeAlignment(0, WeightTemplateItemCol::Code, 0, WeightTemplateItemCol::Desc, FlexGrid::CenterCenter);
    // Only the heading row exists at this point, so returning here leaves a grid with no items,
    // and cmdOK_Click then asks for a selection.
    if (rows.isEmpty()) {
        setWindowTitle(QStringLiteral("Nothing has been found in the database"));
        return;
    }
    itemFrame_->setTitle(QStringLiteral("ICPSPD Product Coding System - at %1 detail level. Total %2 records ")
                             .arg(level)
                             .arg(rows.rowCount()));
    items_->setRows(rows.rowCount() + 1);
    // Fields are copied by position: field 0 goes to column 0, up to field 3 in column 3. The
    // query's field order and WeightTemplateItemCol must therefore change together.
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int f = WeightTemplateItemCol::Code; f <= WeightTemplateItemCol::Desc; ++f)  // the fields in order
            items_->setValue(r + 1, f, rows.cell(r, f));
    // Starts below the heading. The ticks are set anew at each fill, so what the user had unticked
    // before is not kept; the even rows get the shade.
    for (int row = 1; row < items_->rows(); ++row) {
        items_->setCellChecked(row, WeightTemplateItemCol::Code, kChecked);
        if (row % 2 == 0)
            items_->setRangeBackColor(row, WeightTemplateItemCol::Code, row, WeightTemplateItemCol::Desc, kShade);
    }
    items_->setUserResizing(true);
    items_->setWordWrap(true);
}

void WeightTemplateWindow::cmbDigit_Click() {
    try {
        readClassification();
    } catch (const AppError& e) {
        ErrorReporter::ShowAppError(e.number(), QStringLiteral("cmbDigit, frmWeightTemp"), e.description());
    }
}

QList<ItemWeightSheets::TemplateItem> WeightTemplateWindow::chosenItems() const {
    QList<ItemWeightSheets::TemplateItem> chosen;
    // Row 0 is the heading. The texts come from the grid and not from rows_, so the result is what
    // the user sees ticked.
    for (int row = 1; row < items_->rows(); ++row)
        if (items_->cellChecked(row, WeightTemplateItemCol::Code) == kChecked)
            chosen << ItemWeightSheets::TemplateItem{items_->text(row, WeightTemplateItemCol::Code),
                                                     items_->text(row, WeightTemplateItemCol::Level),
                                                     items_->text(row, WeightTemplateItemCol::Desc)};
    return chosen;
}

QStringList WeightTemplateWindow::chosenAreas() const {
    QStringList chosen;
    for (int row = 1; row < areas_->rows(); ++row)
        if (areas_->cellChecked(row, WeightTemplateAreaCol::Code) == kChecked)
            chosen << areas_->text(row, WeightTemplateAreaCol::Code);
    return chosen;
}

void WeightTemplateWindow::cmdOK_Click() {
    const QList<ItemWeightSheets::TemplateItem> items = chosenItems();
    // Items are checked before areas, so with neither ticked the user first gets the message about
    // items.
    if (items.isEmpty()) {
        UserPrompts::inform(QStringLiteral("Please select at lease one Item"));
        return;
    }
    const QStringList areas = chosenAreas();
    if (areas.isEmpty()) {
        UserPrompts::inform(QStringLiteral("Please select at least an area!"));
        return;
    }
    try {
        // The worksheet is opened only after both checks, so an incomplete choice leaves it alone.
        // When no page is returned nothing is built, and no message is given here.
        if (WorksheetPage* worksheet = frame_.openCleanWorksheet(QStringLiteral("Item Weights Upload Template")))
            ItemWeightSheets::BuildItemWeightTemplate(worksheet->book(), items, areas);
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("cmdOK_Click"));
    }
}

void WeightTemplateWindow::cmdRefresh_Click() {
    // Both references are taken out of the window before it closes, so that nothing after
    // closeWindow needs this object. The catch block likewise reports through the static
    // ErrorReporter and not through a member function.
    EngineContext& context = this->context();
    MainFrame& frame = frame_;
    try {
        closeWindow();
        // The new window reads the areas again and starts at level 5 with everything ticked; the
        // earlier level and ticks are not carried over. If no area is left, the user gets the
        // question about adding one and no new window.
        ShowItemWeightTemplate(context, frame);
    } catch (const AppError& e) {
        ErrorReporter::ShowAppError(e.number(), QStringLiteral("cmdRefresh_Click, frmWeightTemp"), e.description());
    }
}

void WeightTemplateWindow::cmdAddArea_Click() {
    try {
        // This handler does not refill the area grid; Refresh reads the area list again.
        Commands::run(CommandId::LoadArea);
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("cmdAddArea_Click"));
    }
}

void WeightTemplateWindow::cmdCancel_Click() {
    // Emptied before closeWindow, since members should not be touched once the window is closed.
    rows_ = {};
    closeWindow();
}
