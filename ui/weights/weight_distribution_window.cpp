/*
 * Shows the weight distribution of one area as a grid of items, products and varieties, lets the
 * user change weights and shares, and saves what changed. Form_Load and cmbArea_Click load through
 * LoadWeightDistByArea, which fills the grid and then notes its numbers in shown_. A typed value
 * goes through fg_AfterEdit, which spreads an item's weight over the rows below it. On Save,
 * rowsChanged compares the grid with shown_ and takes the writes to check from read_, and saveRows
 * stores them. The grid holds the only copy of the edits, and hidden columns tell what each row
 * is.
 */
#include "ui/weights/weight_distribution_window.h"

#include "engine/queries/item_weights.h"
#include "engine/queries/product_weights.h"
#include "engine/store/below_zero.h"
#include "engine/store/engine_host.h"
#include "engine/store/engine_part.h"
#include "engine/store/record_checks.h"
#include "engine/store/reference_lists.h"
#include "engine/weights/weight_run.h"
#include "platform/core/app_error.h"
#include "platform/core/settings_store.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/number_format.h"
#include "platform/ui/updates_paused.h"
#include "platform/ui/win_color.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/setting_keys.h"
#include "shell/user_prompts.h"
#include "shell/wait_cursor.h"
#include "ui/shared/refused_value.h"
#include "ui/weights/default_weight_date_picker.h"
#include "ui/weights/weight_distribution_rows.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Relative column widths by column number, applied when the grid is filled and again on each
// resize. The two zeros stand at the places whose headings are empty in fillGrid.
const QList<double> kShares = {0.17, 0.17, 0.32, 0, 0.15, 0.15, 0};
constexpr int kRowHeight = 20;  // 300 twips

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kLightGrey(240, 240, 240);
const QColor kYellow(255, 255, 0);
// The system colour of inactive window borders.
constexpr std::uint32_t kInactiveBorder = 0x80000000u + 11;

// The text that later tells the rows apart: blank for an item, "True" for a product, "False" for a
// variety. A Null flag reads as false, so such a row counts as a variety.
QString flagText(const DistributionRow& row) {
    if (row.item)
        return {};
    return row.isProd.toBool() ? QStringLiteral("True") : QStringLiteral("False");
}

// A stored value as the grid holds it: numbers as numbers, Null as an empty cell.
QVariant cellValue(const QVariant& value) {
    double number = 0;
    // A stored value that does not read as a number is shown empty too, and an empty cell is left
    // out of a save.
    if (value.isNull() || !ReadNumber(value, &number))
        return {};
    return number;
}

bool isBlank(const QString& text) { return text.trimmed().isEmpty(); }

// A weight or share cell: a number, or nothing for an empty one (its stored value stays).
std::optional<double> cellNumber(const FlexGrid& grid, int row, int col) {
    double number = 0;
    if (!ReadNumber(grid.value(row, col), &number))
        return std::nullopt;
    return number;
}

}  // namespace

WeightDistributionWindow* WeightDistributionWindow::open(EngineContext& context, MainFrame& frame) {
    return showSingle<WeightDistributionWindow>(
        frame, MainFrame::Show::Normal, [&] { return new WeightDistributionWindow(context, frame); },
        [](WeightDistributionWindow& window) { window.Form_Load(); });
}

WeightDistributionWindow::WeightDistributionWindow(EngineContext& context, MainFrame&, QWidget* parent)
    : ChildWindow(context, QStringLiteral("frmWtDist"), parent) {
    setWindowTitle(QStringLiteral("Item Weights Distribution by Area"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* top = named(new QGroupBox(this), "Frame1");
    auto* topLayout = new QGridLayout(top);
    area_ = named(new QComboBox(top), "cmbArea");
    areaDesc_ = named(new QLabel(top), "lblArea");
    areaWeight_ = named(new QPushButton(QStringLiteral("Re-distribute Area Weight"), top), "cmdAreaWeight");
    save_ = named(new QPushButton(QStringLiteral("Save"), top), "cmdSave");
    cancel_ = named(new QPushButton(QStringLiteral("Cancel"), top), "cmdCancel");
    topLayout->addWidget(new QLabel(QStringLiteral("Select Area:"), top), 0, 0);
    topLayout->addWidget(area_, 0, 1);
    topLayout->addWidget(areaWeight_, 0, 2);
    topLayout->addWidget(save_, 0, 3);
    topLayout->addWidget(new QLabel(QStringLiteral("Area Desc:"), top), 1, 0);
    topLayout->addWidget(areaDesc_, 1, 1, 1, 2);
    topLayout->addWidget(cancel_, 1, 3);
    topLayout->setColumnStretch(1, 1);

    gridFrame_ = named(new QGroupBox(this), "Frame2");
    grid_ = named(new FlexGrid(gridFrame_), "fg");
    grid_->setEditAsText(true);
    // Only weights and shares take typing; what is typed must be a number or nothing.
    grid_->setEditFilter([](int row, int col) {
        return row >= 1 && (col == WeightDistributionCol::Weight || col == WeightDistributionCol::Share);
    });
    grid_->setEditValidator([](int, int, const QString& text) {
        double number = 0;
        // A negative number passes here; fg_AfterEdit refuses it, because it can name the item or
        // outlet in the message.
        return isBlank(text) || ReadNumber(text.trimmed(), &number);
    });
    (new QVBoxLayout(gridFrame_))->addWidget(grid_);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(top);
    outer->addWidget(gridFrame_, 1);
    holdStandardSize();

    // activated comes from the user's choice only, so filling the list and setting its index in
    // Form_Load does not start a second load.
    connect(area_, &QComboBox::activated, this, [this] { cmbArea_Click(); });
    connect(grid_, &FlexGrid::cellClicked, this, &WeightDistributionWindow::fg_Click);
    refused_.follow(*grid_);
    connect(grid_, &FlexGrid::afterEdit, this, &WeightDistributionWindow::fg_AfterEdit);
    connect(save_, &QPushButton::clicked, this, &WeightDistributionWindow::cmdSave_Click);
    connect(cancel_, &QPushButton::clicked, this, &WeightDistributionWindow::cmdCancel_Click);
    connect(areaWeight_, &QPushButton::clicked, this, &WeightDistributionWindow::cmdAreaWeight_Click);
}

void WeightDistributionWindow::Form_Load() {
    EngineHost& host = context().hostOrSilent();
    bool noItemWeights = false;
    bool close = false;
    {
        // The block ends the busy scope before the window is closed or the question below is
        // asked.
        const BusyScope busy(*this);
        try {
            bool confirmed = true;
            DefaultWeightDateQuestion weightDate(context());
            defaultWeightDateText(weightDate, confirmed);
            // The area list is still empty here, so cmbArea_Click finds no current index and loads
            // nothing either.
            if (!confirmed)
                return;  // no weight date: the window stays empty
            // Cleared before the load, so that a cancel left from earlier work does not close this
            // window; cleared again after it has been read below.
            host.setCancel(false);
            areas_ = AreaRow::rowsOf(EnginePart<ReferenceLists>(context()).GetArea());
            if (areas_.isEmpty()) {
                UserPrompts::inform(QStringLiteral("No item weight information is available in the database!"));
                close = true;
            } else {
                for (const AreaRow& area : areas_)
                    area_->addItem(area.AreaCode.toString());
                area_->setCurrentIndex(0);
                areaDesc_->setText(areas_.first().AreaDesc.toString());
                // False means one thing only, that the area has no item weights. A cancelled load
                // returns true, so the host's cancel flag is read separately to decide on closing.
                noItemWeights = !LoadWeightDistByArea(area_->currentText());
                close = host.cancelRequested();
                host.setCancel(false);
            }
        } catch (const AppError& e) {
            reportError(e, QStringLiteral("Form_Load"));
            return;
        }
    }
    if (close) {
        closeWindow();
        return;
    }
    if (!noItemWeights)
        return;
    const auto answer = UserPrompts::show({QMessageBox::Question,
                                           {},
                                           QStringLiteral("Expenditure weight at item level is not ready. \n"
                                                          "Do you want to configure item weights? "),
                                           QMessageBox::Yes | QMessageBox::No});
    // The window deletes itself on close, so nothing of it is used from here on: the answer is in
    // a local variable and the command runs without the window.
    closeWindow();
    if (answer == QMessageBox::Yes)
        Commands::run(CommandId::ItemWeightTemplate);
}

void WeightDistributionWindow::cmbArea_Click() {
    // Index -1 means that nothing is selected, as when Form_Load stopped for want of a weight
    // date.
    if (isBusy() || area_->currentIndex() < 0)
        return;
    const BusyScope busy(*this);
    areaDesc_->setText(areas_.value(area_->currentIndex()).AreaDesc.toString());
    try {
        LoadWeightDistByArea(area_->currentText());
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("cmbArea_Click"));
    }
}

// Loads one area into the grid at the weight date of the setting. Returns false only when the area
// has no item weights; an empty code, a refused date and a cancelled load all return true and
// leave the grid as it was.
bool WeightDistributionWindow::LoadWeightDistByArea(const QString& areaCode) {
    if (areaCode.isEmpty())
        return true;
    EngineHost& host = context().hostOrSilent();
    const std::optional<QDate> date =
        weightDateOrRefuse(SettingsStore::current().read(SettingKey::DefaultWeightDate), host);
    if (!date)
        return true;
    std::vector<DistributionRow> rows;
    // The leading :: picks the free function that reads the rows; without it the name would be
    // looked up as this method.
    const DistributionLoad load = ::LoadWeightDistByArea(context(), areaCode, *date, rows, read_);
    if (load == DistributionLoad::NoItemWeights)
        return false;
    // After a cancelled load the grid, loadedArea_, read_ and shown_ all still belong to the area
    // loaded before, though the list may show another. Saving therefore goes by loadedArea_ and
    // not by the list.
    if (load == DistributionLoad::Loaded) {
        loadedArea_ = areaCode;
        gridFrame_->setTitle(QString());
        fillGrid(rows);
        // Must follow fillGrid, as it takes the numbers from the grid's cells.
        rememberShown(*date);
    }
    return true;
}

void WeightDistributionWindow::fillGrid(const std::vector<DistributionRow>& rows) {
    FlexGrid& g = *grid_;
    const UpdatesPaused paused(g);
    g.setEditable(false);
    g.clearGrid();
    g.setCols(WeightDistributionCol::Count);
    g.setRows(1);
    g.setFixedRows(1);
    g.setFixedCols(0);
    g.setColumnShares(kShares);
    // Hidden but needed: IsProd tells item, product and variety rows apart, and EstSN gives
    // rowsChanged the outlet number to save under.
    g.setColHidden(WeightDistributionCol::IsProd, true);
    g.setColHidden(WeightDistributionCol::EstSN, true);
    g.setExtendLastCol(true);
    g.setRowHeight(0, kRowHeight);
    const QStringList headings = {QStringLiteral("Outlet"),
                                  QStringLiteral("Code"),
                                  QStringLiteral("Desc"),
                                  QString(),
                                  QStringLiteral("Weight"),
                                  QStringLiteral("Share"),
                                  QString()};
    // headings needs an entry for each column number up to Count, since at() does not allow an
    // index past the end.
    for (int c = 0; c < WeightDistributionCol::Count; ++c)
        g.setValue(0, c, headings.at(c));
    for (int c : {WeightDistributionCol::Outlet, WeightDistributionCol::Code, WeightDistributionCol::Desc,
                  WeightDistributionCol::Weight, WeightDistributionCol::Share}) {
        g.setCellBold(0, c, true);
        g.setRangeAlignment(0, c, 0, c, FlexGrid::CenterCenter);
    }
    for (int c : {WeightDistributionCol::Weight, WeightDistributionCol::Share}) {
        g.setColDataType(c, FlexGrid::TypeDouble);
        g.setColFormat(c, QStringLiteral("#.####"));
    }
    g.setOutline(WeightDistributionCol::Outlet, 5);
    g.setOutlineTree(true);
    g.setSelectionMode(QAbstractItemView::SingleSelection);
    g.setUserResizing(true);
    g.setColumnOrderMovable(true);
    g.setRows(int(rows.size()) + 1);
    const QColor itemBack = WinColor(kInactiveBorder);
    for (size_t i = 0; i < rows.size(); ++i) {
        const DistributionRow& row = rows[i];
        // Row 0 holds the headings, so rows[0] goes to grid row 1. rememberShown and rowsChanged
        // use the same shift of one.
        const int r = int(i) + 1;
        g.setValue(r, WeightDistributionCol::Outlet, row.estName.toString());
        g.setValue(r, WeightDistributionCol::Code, row.code.toString());
        g.setValue(r, WeightDistributionCol::Desc, row.desc.toString());
        g.setValue(r, WeightDistributionCol::IsProd, flagText(row));
        g.setValue(r, WeightDistributionCol::Weight, cellValue(row.weight));
        g.setValue(r, WeightDistributionCol::Share, row.item ? QVariant() : cellValue(row.share));
        g.setValue(r, WeightDistributionCol::EstSN, row.item ? QString() : row.estSN.toString());
        g.setRowHeight(r, kRowHeight);
        if (row.item) {
            // Outline levels are 0 for an item, 1 for a product and 2 for a variety, so that
            // products nest under their item and varieties under their product.
            g.setRowOutline(r, true, 0);
            g.setRangeBold(r, WeightDistributionCol::Outlet, r, WeightDistributionCol::Share, true);
            g.setRangeForeColor(r, WeightDistributionCol::Outlet, r, WeightDistributionCol::Share, kRed);
            g.setRangeBackColor(r, WeightDistributionCol::Outlet, r, WeightDistributionCol::Share, itemBack);
        } else if (row.isProd.toBool()) {
            g.setRowOutline(r, true, 1);
            g.setRangeForeColor(r, WeightDistributionCol::Outlet, r, WeightDistributionCol::Share, kBlue);
            g.setRangeBackColor(r, WeightDistributionCol::Outlet, r, WeightDistributionCol::Share, kLightGrey);
        } else {
            g.setRowOutline(r, true, 2);
        }
    }
    g.setFocus();
}

bool WeightDistributionWindow::isItemRow(int row) const {
    return isBlank(grid_->text(row, WeightDistributionCol::IsProd));
}
bool WeightDistributionWindow::isProductRow(int row) const {
    return grid_->text(row, WeightDistributionCol::IsProd) == "True";
}
bool WeightDistributionWindow::isVarietyRow(int row) const {
    return grid_->text(row, WeightDistributionCol::IsProd) == "False";
}

void WeightDistributionWindow::fg_Click(int row, int col) {
    if (isBusy() || row < 1)
        return;
    const bool itemWeight = col == WeightDistributionCol::Weight && isItemRow(row);
    // A click on the weight of a product or variety turns editing off; of the weights, only an
    // item's opens for typing by a click. A share opens on any row below the headings.
    if (col == WeightDistributionCol::Weight && !itemWeight) {
        grid_->setEditable(false);
        return;
    }
    if (!itemWeight && col != WeightDistributionCol::Share)
        return;  // the grid stays as editable as it was
    grid_->setEditable(true);
    grid_->setCellBold(row, col, true);
    grid_->editCell(row, col);
}

void WeightDistributionWindow::fg_AfterEdit(int row, int col) {
    if (row < 1)
        return;
    // Keep what was typed as a number, as the loaded cells hold theirs.
    const QString typed = grid_->text(row, col).trimmed();
    double number = 0;
    const bool isNumber = ReadNumber(typed, &number);
    // A negative number is not kept: the cell gets back the value held for it, the user is told,
    // and the return skips both the marking and the spreading. Zero is accepted.
    if (isNumber && number < 0) {
        grid_->setValue(row, col, refused_.held());
        const QString value = col == WeightDistributionCol::Share ? QStringLiteral("share") : QStringLiteral("weight");
        const QString code = grid_->text(row, WeightDistributionCol::Code);
        refused_.tell(BelowZero::weightWords(
            isItemRow(row) ? QStringLiteral("The %1 of item %2 in area %3").arg(value, code, loadedArea_)
                           : QStringLiteral("The %1 of %2 of outlet %3")
                                 .arg(value, code, grid_->text(row, WeightDistributionCol::Outlet)),
            number));
        return;
    }
    grid_->setCellBackColor(row, col, kYellow);
    grid_->setCellForeColor(row, col, kRed);
    // A cleared cell becomes an empty value and not 0, so that rowsChanged leaves it out and the
    // stored value stays. For an item's weight, though, the spreading below takes the empty cell
    // as 0.
    grid_->setValue(row, col, isNumber ? QVariant(number) : QVariant());
    // A product's or variety's own weight or share changes that cell alone.
    if (isItemRow(row))
        spreadItemWeight(row, isNumber ? number : 0.0);
}

// Divides an item's weight equally among its varieties, then sets each product to the sum of its
// own varieties. A weight of 12 over three varieties gives 4 each; a product with two of them gets
// 8 and one with the third gets 4. The item's rows run to the next item row or the end of the
// grid. The changed cells are not coloured; rowsChanged finds them by their values.
void WeightDistributionWindow::spreadItemWeight(int itemRow, double value) {
    int end = itemRow + 1;
    int varieties = 0;
    for (; end < grid_->rows() && !isItemRow(end); ++end)
        varieties += isVarietyRow(end) ? 1 : 0;
    // Without varieties there is nothing to divide by, and the product weights stay as they are.
    if (varieties == 0)
        return;
    const double each = value / varieties;
    for (int r = itemRow + 1; r < end; ++r)
        if (isVarietyRow(r))
            grid_->setValue(r, WeightDistributionCol::Weight, each);
    for (int r = itemRow + 1; r < end; ++r) {
        if (!isProductRow(r))
            continue;
        double sum = 0;
        // A product's varieties are the rows from just below it to the next product or the end of
        // the item, so this depends on the row order. A product with no variety below it gets 0.
        for (int v = r + 1; v < end && !isProductRow(v); ++v)
            sum += cellNumber(*grid_, v, WeightDistributionCol::Weight).value_or(0.0);
        grid_->setValue(r, WeightDistributionCol::Weight, sum);
    }
}

void WeightDistributionWindow::cmdSave_Click() {
    if (isBusy())
        return;
    // A value refused as the edit ends is said, and nothing is saved.
    if (!refused_.endForSave([this] { grid_->finishEdit(); }))
        return;
    const BusyScope busy(*this);
    EngineHost& host = context().hostOrSilent();
    bool confirmed = true;
    DefaultWeightDateQuestion weightDate(context());
    // Asks for the date again when the setting has none. The date may differ from the one the grid
    // was loaded at, and rowsChanged allows for that.
    const QString text = defaultWeightDateText(weightDate, confirmed);
    if (!confirmed)
        return;
    const std::optional<QDate> date = weightDateOrRefuse(text, host);
    if (!date)
        return;
    try {
        // Weights a product window or another user saved since this window read them are
        // not put back unasked.
        DistributionSave save = rowsChanged(*date);
        // ShowStored loads the area again and so drops the user's edits; KeepEditing leaves the
        // grid as it is, with nothing written.
        switch (checkBeforeSaving(save.checked)) {
        case BeforeSaving::Write: break;
        case BeforeSaving::ShowStored: LoadWeightDistByArea(loadedArea_); return;
        case BeforeSaving::KeepEditing: return;
        }
        if (saveRows(save))
            gridFrame_->setTitle(QStringLiteral("Product and variety weights have successfully been updated"));
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("cmdSave_Click"));
    }
}

// Notes the weight and share of each grid row as the state to compare with; entry r - 1 belongs to
// grid row r. The numbers are read back through cellNumber, as rowsChanged reads them, so that an
// untouched cell compares exactly equal.
void WeightDistributionWindow::rememberShown(const QDate& date) {
    shownDate_ = date;
    shown_.clear();
    for (int r = 1; r < grid_->rows(); ++r)
        shown_ << std::pair{cellNumber(*grid_, r, WeightDistributionCol::Weight),
                            cellNumber(*grid_, r, WeightDistributionCol::Share)};
}

DistributionSave WeightDistributionWindow::rowsChanged(const QDate& weightDate) const {
    DistributionSave save{loadedArea_, weightDate, {}, {}};
    for (int r = 1; r < grid_->rows(); ++r) {
        const QString code = grid_->text(r, WeightDistributionCol::Code);
        std::optional<double> weight = cellNumber(*grid_, r, WeightDistributionCol::Weight);
        std::optional<double> share = cellNumber(*grid_, r, WeightDistributionCol::Share);
        // Cells as shown are no change of the user's, unless they go to another date: a
        // value left out is kept as stored.
        if (weightDate == shownDate_ && r - 1 < shown_.size()) {
            if (shown_.at(r - 1).first == weight)
                weight.reset();
            if (shown_.at(r - 1).second == share)
                share.reset();
        }
        if (!weight && !share)
            continue;
        if (isItemRow(r)) {
            if (!weight)
                continue;  // an item's empty weight is kept
            save.rows.append({true, 0, code, weight, {}});
            save.checked << read_.itemWrite(code, *weight);
        } else {
            // An item belongs to no outlet and is saved with 0 above; other rows take their outlet
            // number from the hidden column.
            const int estSN = grid_->text(r, WeightDistributionCol::EstSN).trimmed().toInt();
            save.rows.append({false, estSN, code, weight, share});
            // productWrite may give nothing to check; the row is in save.rows either way.
            if (const std::optional<RecordWrite> write = read_.productWrite(estSN, code, weightDate, weight, share))
                save.checked << *write;
        }
    }
    return save;
}

// Writes the collected rows with a progress window and returns true only when they were stored. A
// failure text or a record changed since it was read is told here and returns false; any other
// error goes on to cmdSave_Click, which reports it.
bool WeightDistributionWindow::saveRows(DistributionSave& save) {
    EngineHost& host = context().hostOrSilent();
    WaitCursor wait;
    const std::unique_ptr<ProgressSink> progress =
        host.openProgress(QStringLiteral("Saving Item Weights into Database, Please wait..."),
                          QStringLiteral("Saving Item, Product and Variety Weights, please wait..."));
    progress->setRange(0, int(save.rows.size()));
    // Every row or none: a failure, an error, a kill or a record changed after the user's
    // answer leaves the weights as they were.
    QString failure;
    try {
        failure = EnginePart<DistributionStore>(context()).SaveDistribution(save, [&progress](int row) {
            progress->setValue(row + 1);
        });
    } catch (const AppError& e) {
        // Only this error has words meant for the user as they stand; it ends the save without an
        // error report, and the edits stay in the grid.
        if (e.number() != ErrorNumber::ChangedSinceRead)
            throw;
        UserPrompts::inform(e.description());
        return false;
    }
    if (!failure.isEmpty()) {
        UserPrompts::inform(failure);
        return false;
    }
    // Only after a successful write: read_ takes over the saved records, and the grid's numbers
    // become the new state to compare with. Without rememberShown, the next save would write the
    // same rows again.
    read_.stored(save.checked);
    rememberShown(save.date);
    return true;
}

void WeightDistributionWindow::cmdCancel_Click() {
    if (isBusy())
        return;
    closeWindow();
}

void WeightDistributionWindow::cmdAreaWeight_Click() {
    if (isBusy())
        return;
    Commands::run(CommandId::AreaWeightDistribution);
}

// The grid is not among the disabled controls, which is why fg_Click checks isBusy itself.
void WeightDistributionWindow::busyChanged(bool busy) {
    for (QWidget* w : std::initializer_list<QWidget*>{area_, areaWeight_, save_, cancel_})
        w->setEnabled(!busy);
}

void WeightDistributionWindow::resizeEvent(QResizeEvent* event) {
    ChildWindow::resizeEvent(event);
    // After the base class has handled the resize, the shares are applied again so that the
    // columns fit the new width.
    grid_->setColumnShares(kShares);
}
