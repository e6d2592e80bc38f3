/*
 * Shows one outlet's weight and its basket of products and varieties, and lets both be edited.
 * LoadProduct builds the window and load() fills it: the outlet's boxes first, then either the
 * grid or, for an inactive outlet or an empty basket, the boxes alone. What was read is kept in
 * read_, so that a save can notice a record changed since. The outlet number lives in the hidden
 * box estSN_ and is read back through outletSN(), where 0 means no outlet. Refreshing and saving
 * the outlet weight go through reopen(), which closes this window and loads a new one.
 */
#include "ui/products/product_window.h"

#include "engine/queries/outlet_weights.h"
#include "engine/queries/product_weights.h"
#include "engine/queries/query_support.h"
#include "engine/store/below_zero.h"
#include "engine/store/engine_host.h"
#include "engine/store/engine_part.h"
#include "engine/store/notes_store.h"
#include "engine/store/outlet_search.h"
#include "engine/store/product_queries.h"
#include "engine/weights/outlet_weight_imputation.h"
#include "platform/core/app_error.h"
#include "platform/core/settings_store.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/updates_paused.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/error_reporter.h"
#include "shell/setting_keys.h"
#include "shell/user_prompts.h"
#include "shell/wait_cursor.h"
#include "shell/window_sizes.h"
#include "ui/products/product_looks.h"
#include "ui/products/product_pictures.h"
#include "ui/products/product_rows.h"
#include "ui/shared/main_frame.h"
#include "ui/shared/named_widget.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The columns' widths as shares of the grid's width: as loaded, and as set up empty.
const QList<double> kLoadedShares = {0.05, 0.15, 0.46, 0.05, 0.11, 0.09, 0.04};
// Used by FormatProdGrid, as the list above is by fillGrid. Each list has one entry per column and
// adds up to 0.95; the last column is set to extend, so it takes up the rest.
const QList<double> kEmptyShares = {0.04, 0.15, 0.48, 0.05, 0.11, 0.09, 0.03};
// Read by column number up to ProductCol::Count, so the order and the number of entries must
// follow that enum.
const QStringList kHeadings = {
    QStringLiteral("SN"),    QStringLiteral("Product Code"), QStringLiteral("Product Description"),
    QStringLiteral("Unit"),  QStringLiteral("Weight"),       QStringLiteral("Share"),
    QStringLiteral("Active")};

// A product code given to the loader selects its row only in a grid longer than this.
constexpr int kRowsBeforeSelecting = 17;

// A value that does not read as a number gives an empty text, so a missing weight shows as an
// empty box and not as 0.
QString rounded2Text(const QVariant& value) {
    bool ok = false;
    const double n = readNumber(value, &ok);
    return ok ? QString::number(roundHalfEven(n, 2).toDouble()) : QString();
}

}  // namespace

// Builds the widgets and their connections only; no outlet is known until load() runs.
ProductWindow::ProductWindow(EngineContext& context, MainFrame& frame, QWidget* parent)
    : ChildWindow(context, QStringLiteral("frmProd"), parent), frame_(frame) {
    setWindowTitle(QStringLiteral("Products & Varieties"));
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(kStandardWidth, kStandardHeight);

    weightFrame_ = named(new QGroupBox(QStringLiteral("Outlet Weight"), this), "Frame5");
    auto* boxes = new QFormLayout(weightFrame_);
    estID_ = named(new QLineEdit(weightFrame_), "txtEstID");
    estName_ = named(new QLineEdit(weightFrame_), "txtEstName");
    weightDate_ = named(new QLineEdit(weightFrame_), "txtWeightDate");
    estWeight_ = named(new QLineEdit(weightFrame_), "txtEstWeight");
    adjWeight_ = named(new QLineEdit(weightFrame_), "txtadjWeight");
    // Never seen by the user: this box is where the window keeps its outlet number, and outletSN()
    // reads it back.
    estSN_ = named(new QLineEdit(weightFrame_), "txtEstSN");
    estSN_->hide();
    estID_->setEnabled(false);
    estName_->setEnabled(false);
    weightDateLabel_ = named(new QLabel(QStringLiteral("Weight Design Date: "), weightFrame_), "lblWeightDate");
    boxes->addRow(named(new QLabel(QStringLiteral("Outlet ID:"), weightFrame_), "lblEstID"), estID_);
    boxes->addRow(named(new QLabel(QStringLiteral("Outlet Name: "), weightFrame_), "lblEstName"), estName_);
    boxes->addRow(weightDateLabel_, weightDate_);
    boxes->addRow(named(new QLabel(QStringLiteral("Outlet Assigned Weight*:"), weightFrame_), "lblEstWeight"),
                  estWeight_);
    boxes->addRow(named(new QLabel(QStringLiteral("Outlet Adjusted Weight:"), weightFrame_), "lbladjWeight"),
                  adjWeight_);
    // The boxes that can be edited show blue text. The style follows the enabled state, so the
    // weight date changes its look when load() locks or opens it.
    for (QLineEdit* box : {estID_, estName_, weightDate_, estWeight_, adjWeight_})
        box->setStyleSheet(
            QStringLiteral("QLineEdit { font-weight: bold; } QLineEdit:enabled { color: rgb(0, 0, 255); }"));
    // Lets eventFilter catch Enter in this box, which saves the outlet weight.
    estWeight_->installEventFilter(this);

    gridFrame_ = named(new QGroupBox(QStringLiteral("Products - Varieties"), this), "Frame1");
    grid_ = named(new FlexGrid(gridFrame_), "fgProd");
    (new QVBoxLayout(gridFrame_))->addWidget(grid_);
    grid_->setEditAsText(true);
    grid_->setOutlineTree(true);
    grid_->setCheckOnClick(true);
    grid_->setEditable(true);
    // Typing is allowed from the code to the share column below the heading. The number column is
    // left out because its text tells products from varieties, and Active because it is a check
    // box.
    grid_->setEditFilter([this](int row, int col) {
        return row >= 1 && col >= ProductCol::Code && col <= ProductCol::Share && grid_->isEnabled();
    });
    // Mouse presses in an item view arrive at its viewport, not at the grid itself, so the filter
    // has to sit there.
    grid_->viewport()->installEventFilter(this);
    // Runs after the contents of both frames are made, since boldCaption gives the plain font back
    // only to widgets that already exist.
    for (QGroupBox* frame : {weightFrame_, gridFrame_})
        ProductLooks::boldCaption(frame, "rgb(0, 0, 192)");

    buttonFrame_ = named(new QGroupBox(this), "Frame2");
    auto* buttons = new QHBoxLayout(buttonFrame_);
    addProduct_ = named(new QPushButton(QStringLiteral("Add Product"), buttonFrame_), "cmdAddProd");
    addVariety_ = named(new QPushButton(QStringLiteral("Add Variety"), buttonFrame_), "cmdAddTrans");
    delete_ = named(new QPushButton(QStringLiteral("Delete"), buttonFrame_), "cmdDelete");
    save_ = named(new QPushButton(QStringLiteral("Save"), buttonFrame_), "cmdSaveProd");
    refresh_ = named(new QPushButton(QStringLiteral("Refresh"), buttonFrame_), "cmdRefresh");
    cancel_ = named(new QPushButton(QStringLiteral("Cancel"), buttonFrame_), "cmdcancelP");
    priceInput_ = named(new QPushButton(QStringLiteral("Price Input"), buttonFrame_), "cmdPriceInput");
    QFont bold = priceInput_->font();
    bold.setBold(true);
    priceInput_->setFont(bold);
    for (QPushButton* b : {addProduct_, addVariety_, delete_, save_, refresh_, cancel_, priceInput_})
        buttons->addWidget(b);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(weightFrame_);
    outer->addWidget(gridFrame_, 1);
    outer->addWidget(buttonFrame_);

    connect(addProduct_, &QPushButton::clicked, this, [this] { cmdAddProd_Click(); });
    connect(addVariety_, &QPushButton::clicked, this, [this] { cmdAddTrans_Click(); });
    connect(delete_, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(save_, &QPushButton::clicked, this, [this] { cmdSaveProd_Click(); });
    connect(refresh_, &QPushButton::clicked, this, [this] { cmdRefresh_Click(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { cmdcancelP_Click(); });
    connect(priceInput_, &QPushButton::clicked, this, [this] { cmdPriceInput_Click(); });
    connectGrid();
    startFocusIn(*grid_);
}

ProductWindow::~ProductWindow() = default;

// Returns null when loading failed before the window was shown, so a caller must test the result
// before using it.
ProductWindow* ProductWindow::LoadProduct(EngineContext& context, MainFrame& frame, int estSN, const QString& name,
                                          const QString& id, const QString& code) {
    auto* window = new ProductWindow(context, frame);
    try {
        window->load(estSN, name, id, code);
    } catch (const AppError& e) {
        ErrorReporter::ShowAppError(e.number(), QStringLiteral("LoadProduct, modZORVMain"), e.description());
        // A window shown before the failure stays as far as it was filled.
        if (!window->isVisible()) {
            // Nothing has been shown yet, so WA_DeleteOnClose would never come into play; the
            // window is deleted by hand.
            delete window;
            return nullptr;
        }
    }
    return window;
}

// Also runs on a window already filled, through showStored(), so whatever it shows has to be set
// or cleared anew. The weight date must be settled before the weights are read, and the grid
// filled before a row can be selected.
void ProductWindow::load(int estSN, const QString& name, const QString& id, const QString& code) {
    const BusyScope busy(*this);
    dirty_ = false;
    EngineHost& host = context().hostOrSilent();
    const QString setting = SettingsStore::current().read(SettingKey::DefaultWeightDate);
    const QDate defaultDate = setting.isEmpty() ? QDate() : readDateText(setting);
    weightDate_->setText(dateToMonth(defaultDate));
    // A weight date from the settings locks the box. Without one the user has to type it, and the
    // label then carries the star and the format wanted.
    weightDate_->setEnabled(setting.isEmpty());
    if (setting.isEmpty())
        weightDateLabel_->setText(QStringLiteral("Weight Date* (mm/yyyy)"));

    const EnginePart<OutletWeightStore, ProductQueries, NotesStore, OutletSearch, ProductWeightStore> engine(context());
    const QueryResult outletWeight = engine.GetEstWeight(estSN);
    // Cleared first because an outlet without a stored weight skips the block below and would keep
    // the figures of the previous load.
    estWeight_->clear();
    adjWeight_->clear();
    if (!outletWeight.isEmpty()) {
        const OutletWeightRow weight = OutletWeightRow::read(outletWeight, 0);
        // The outlet's own date replaces the default one in the box; the default date is still the
        // one used for the product weights below.
        weightDate_->setText(dateToMonth(toDate(weight.Date)));
        estWeight_->setText(rounded2Text(weight.EstWeight));
        adjWeight_->setText(rounded2Text(weight.EstAdjWeight));
    }
    // The product weights are those of the default weight date, not of the outlet's own
    // weight date in the box; Save writes them back at the same date, also the first Save
    // of an empty basket, so that the next load shows what was saved.
    weightsRead_ = defaultDate.isValid() ? defaultDate : dateOfBox().value_or(QDate());
    const QueryResult products = engine.GetProd(estSN);
    // The weights as stored, read before those shown: a change in between is asked about
    // at the next Save rather than written over.
    read_ = BasketRead(estSN, products, weightsRead_.isValid() ? engine.GetProdWtByOutlet(estSN) : QueryResult(),
                       weightsRead_, outletWeight);
    // Stays empty if no flags are delivered; ProductGridRows then treats the rows as having no
    // note.
    QVector<bool> notes;
    engine.IsNotesExist(2, estSN, notes);
    int status = 0;
    const bool statusRead = engine.GetEstStatus(estSN, status);

    // Status 5 is the only one that lets the basket be edited. A status that could not be read
    // does not block it either. For any other status the buttons are hidden along with the grid.
    if (statusRead && status != 5) {
        showOutletOnly(QStringLiteral("Outlet is inactive - Status: ") + InactiveStatusText(status), estSN, name, id);
        buttonFrame_->hide();
        return;
    }
    // Unlike for an inactive outlet, the buttons stay visible here, so that the first product can
    // be added.
    if (products.isEmpty()) {
        showOutletOnly(QStringLiteral("Product - Variety - Add New Records"), estSN, name, id);
        return;
    }

    host.setStatus(QStringLiteral("Loading product information, Please wait..."));
    const WaitCursor wait;
    grid_->show();
    // Without a valid date no weights are asked for, and the rows show a weight and share of 0.
    const QueryResult weights = weightsRead_.isValid() ? engine.GetAllProdWeight(estSN, weightsRead_) : QueryResult();
    const QList<ProductGridRow> rows = ProductGridRows(products, weights, notes);
    estSN_->setText(QString::number(estSN));
    // The outlet's ID and name come from the basket itself here, not from the arguments, which
    // serve only when there is no basket to show.
    const BasketRow first = BasketRow::read(products, 0);
    estID_->setText(first.EstID.toString().trimmed());
    estName_->setText(first.EstName.toString());
    // Has to be reset before fillGrid, which only ever raises it.
    prodCount_ = 0;

    fillGrid(rows);
    selectProduct(code);

    showInFrame();
    showRecordCount();
    rememberShown();
    host.setStatus(QStringLiteral("Ready..."));
}

void ProductWindow::showRecordCount() {
    gridFrame_->setTitle(QStringLiteral("Products - Variety (total: %1 records)").arg(dataRows()));
}

// Colours a row as it is stored: a product with its own background and in bold blue, a variety
// plain, and the text grey where the row is switched off.
void ProductWindow::paintStoredRow(int row, bool product, bool active) {
    // Grey text for a row switched off; a product then takes its blue over the code and
    // the columns after it, so that its number alone stays grey.
    grid_->setRangeBackColor(row, ProductCol::SN, row, ProductCol::Active,
                             product ? ProductLooks::productBack() : QColor());
    grid_->setRangeForeColor(row, ProductCol::SN, row, ProductCol::Active, active ? QColor() : ProductLooks::grey());
    grid_->setRangeBold(row, ProductCol::SN, row, ProductCol::Active, false);
    // Must come after the calls for the whole row, which would otherwise paint over the blue and
    // take away the bold.
    if (product) {
        grid_->setRangeForeColor(row, ProductCol::Code, row, ProductCol::Active, ProductLooks::blue());
        grid_->setRangeBold(row, ProductCol::Code, row, ProductCol::Active, true);
    }
}

// Rebuilds the grid from the heading down. Each row is formatted in the loop, while the cell
// values are collected and loaded in one call at the end. On the way prodCount_ becomes the
// highest product number.
void ProductWindow::fillGrid(const QList<ProductGridRow>& rows) {
    EngineHost& host = context().hostOrSilent();
    const UpdatesPaused paused(*grid_);
    grid_->setEnabled(true);
    grid_->clearGrid();
    grid_->setCols(ProductCol::Count);
    grid_->setFixedRows(1);
    grid_->setFixedCols(0);
    // Leaves the heading row alone; the loop below adds one row for each basket row.
    grid_->setRows(1);
    grid_->setOutline(ProductCol::Code, 5);
    grid_->setColumnShares(kLoadedShares);
    grid_->setExtendLastCol(true);
    formatNumberColumns();
    for (int c = 0; c < ProductCol::Count; ++c)
        grid_->setValue(0, c, kHeadings.at(c));
    grid_->setRangeBold(0, 0, 0, ProductCol::Active, true);
    grid_->setRangeAlignment(0, 0, 0, ProductCol::Active, FlexGrid::CenterCenter);
    grid_->setColAlignment(ProductCol::SN, FlexGrid::CenterCenter);
    grid_->setColAlignment(ProductCol::Unit, FlexGrid::CenterCenter);
    grid_->setColDataType(ProductCol::Code, FlexGrid::TypeText);

    QList<QVariantList> cells;
    for (int i = 0; i < rows.size(); ++i) {
        const ProductGridRow& row = rows.at(i);
        host.setStatus(QStringLiteral("Loading product info ") + row.code + QStringLiteral(", please wait..."));
        const int r = i + 1;
        // The row has to exist before its check box, colours and pictures can be set.
        grid_->setRows(r + 1);
        // The grid takes 1 for checked and 2 for unchecked, not 1 and 0.
        grid_->setCellChecked(r, ProductCol::Active, row.active ? 1 : 2);
        paintStoredRow(r, row.isProduct, row.active);
        grid_->setCellPicture(r, ProductCol::Code,
                              row.isProduct ? ProductPictures::codeButton() : ProductPictures::varietyButton());
        grid_->setCellPicture(r, ProductCol::SN,
                              row.hasNote ? ProductPictures::noteWritten() : ProductPictures::note());
        // Products are on outline level 1 and varieties on level 2, so varieties fold under the
        // product above them. The order of the rows therefore carries the grouping.
        grid_->setRowOutline(r, true, row.isProduct ? 1 : 2);
        if (row.isProduct) {
            // The highest number is kept, not the count: products numbered 1, 2 and 5 leave 5
            // here.
            prodCount_ = std::max(prodCount_, row.prodSN);
            grid_->setRangeAlignment(r, ProductCol::Code, r, ProductCol::Code, FlexGrid::LeftCenter);
            grid_->setRangeAlignment(r, ProductCol::Unit, r, ProductCol::Unit, FlexGrid::CenterCenter);
        }
        // One value per column in the order of ProductCol. The "V" in the first is what
        // isVarietyRow() later looks for, and the last is empty because the check box already
        // shows the state.
        cells << QVariantList{row.isProduct ? QVariant(QString::number(row.prodSN)) : QVariant(QStringLiteral("V")),
                              row.code,
                              row.desc,
                              row.unit,
                              row.weight,
                              row.share,
                              QString()};
    }
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid_->loadRows(cells);
}

// Shows the outlet with no grid, for an inactive outlet or an empty basket. The outlet number is
// still set, since the buttons and the saving of the weight depend on outletSN().
void ProductWindow::showOutletOnly(const QString& caption, int estSN, const QString& name, const QString& id) {
    gridFrame_->setTitle(caption);
    grid_->hide();
    estSN_->setText(QString::number(estSN));
    estID_->setText(id.trimmed());
    estName_->setText(name);
    rememberShown();
    showInFrame();
}

// The frame takes the window in once; a later load() of the same window finds shown_ set and only
// changes the contents.
void ProductWindow::showInFrame() {
    if (shown_)
        return;
    shown_ = true;
    frame_.showChild(this, MainFrame::Show::Maximized);
}

// Loads the stored data into this same window, dropping what was typed. Used when a save finds
// changed records and the stored ones are to be shown, whereas reopen() makes a new window.
void ProductWindow::showStored() {
    dirty_ = false;
    try {
        load(outletSN(), estName_->text(), estID_->text(), {});
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("cmdRefresh_Click"));
    }
}

void ProductWindow::selectProduct(const QString& code) {
    const QString wanted = code.trimmed();
    // The count includes the heading, so a basket of up to 16 rows selects nothing.
    if (wanted.isEmpty() || grid_->rows() <= kRowsBeforeSelecting)
        return;
    for (int r = 1; r < grid_->rows(); ++r) {
        // The start of the code is enough and case does not matter, so the first row that begins
        // with the wanted text is taken even if an exact match follows.
        if (!grid_->text(r, ProductCol::Code).startsWith(wanted, Qt::CaseInsensitive))
            continue;
        grid_->setCurrentCell(r, ProductCol::SN);
        grid_->setRangeSelected(QTableWidgetSelectionRange(r, ProductCol::SN, r, ProductCol::Active), true);
        // Scrolls up to five rows past the match so that some rows after it are in view, but never
        // past the end: in a grid of 20 rows, a match in row 12 scrolls to 17 and one in row 18 to
        // 19.
        grid_->scrollToCell(std::min(r + 5, grid_->rows() - 1), ProductCol::SN);
        return;
    }
}

// Sets up a grid with nothing but its heading. It also shows and enables the grid, which
// showOutletOnly() hides for an empty basket.
void ProductWindow::FormatProdGrid() {
    grid_->setEnabled(true);
    grid_->show();
    grid_->clearGrid();
    grid_->setRows(1);
    grid_->setCols(ProductCol::Count);
    grid_->setColumnShares(kEmptyShares);
    formatNumberColumns();
    grid_->setColAlignment(ProductCol::SN, FlexGrid::LeftCenter);
    grid_->setFixedCols(0);
    grid_->setFixedRows(1);
    grid_->setExtendLastCol(true);
    for (int c = 0; c < ProductCol::Count; ++c)
        grid_->setValue(0, c, kHeadings.at(c));
    grid_->setRangeBold(0, 0, 0, ProductCol::Active, true);
    grid_->setRangeAlignment(0, 0, 0, ProductCol::Active, FlexGrid::CenterCenter);
    grid_->setEditable(true);
    grid_->setOutline(ProductCol::Code, 5);
    grid_->setRowHeight(0, ProductLooks::kRowHeight);
}

// Shared by fillGrid and FormatProdGrid, so that loaded and newly typed rows show their figures
// alike.
void ProductWindow::formatNumberColumns() {
    grid_->setColFormat(ProductCol::Share, QStringLiteral("#.##%"));
    grid_->setColFormat(ProductCol::Weight, QStringLiteral("#.##"));
}

void ProductWindow::cmdRefresh_Click() {
    if (outletSN() != 0)
        reopen();
}

// Closes this window and opens a fresh one for the same outlet, which reads everything again from
// the store.
void ProductWindow::reopen() {
    // All that the new window needs is copied before closing, so that nothing is read from the
    // boxes of a window on its way out.
    EngineContext& context = this->context();
    MainFrame& frame = frame_;
    const int estSN = outletSN();
    const QString name = estName_->text();
    const QString id = estID_->text();
    closeWindow();
    // If the close did not go through, this window stays and no second one is opened for the same
    // outlet.
    if (isClosing())
        LoadProduct(context, frame, estSN, name, id);
}

void ProductWindow::cmdPriceInput_Click() {
    const int estSN = outletSN();
    if (estSN != 0)
        Commands::run(CommandId::LoadPrice, {estSN, estName_->text(), {}, {}});
}

void ProductWindow::cmdcancelP_Click() { closeWindow(); }

// Saves the outlet's assigned weight and its date alone, on Enter in the weight box. Both boxes
// are checked before anything is written; after the save the weight is imputed and the window
// reopened to show the result.
void ProductWindow::txtEstWeight_KeyDown() {
    const int estSN = outletSN();
    if (estSN == 0)
        return;
    QString refusal;
    const std::optional<double> weight = outletWeightOfBox(refusal);
    if (!weight) {
        UserPrompts::inform(refusal);
        return;
    }
    // An empty date box stands for 1 January 2000, while a text that is no date becomes an invalid
    // date and is refused below.
    const QDate date = weightDate_->text().trimmed().isEmpty() ? QDate(2000, 1, 1) : dateOfBox().value_or(QDate());
    if (!date.isValid()) {
        UserPrompts::inform(QStringLiteral("Weight date is not valid!"));
        return;
    }
    // Not over a weight another user saved since this window read it, unasked.
    QList<RecordWrite> writes{read_.outletWeightWrite(*weight, date)};
    try {
        // Only Write goes on to the save. ShowStored replaces the typed values with the stored
        // ones, and KeepEditing leaves them in the boxes.
        switch (checkBeforeSaving(writes)) {
        case BeforeSaving::Write: break;
        case BeforeSaving::ShowStored: showStored(); return;
        case BeforeSaving::KeepEditing: return;
        }
        if (!EnginePart<OutletWeightStore>(context()).SaveWeight(estSN, *weight, date, &writes.first()))
            return;
    } catch (const AppError& e) {
        // A record changed between the check and the write is told to the user in its own words;
        // other failures go through the usual error report.
        if (e.number() == ErrorNumber::ChangedSinceRead)
            UserPrompts::inform(e.description());
        else
            reportError(e, QStringLiteral("txtEstWeight_KeyDown"));
        return;
    }
    // The weight at its date is stored: no more an edit to ask about, nor a change since read.
    read_.stored(writes);
    // Only the weight and the date were saved, so the third remembered text is carried over as it
    // was.
    shownWeight_ = {estWeight_->text(), weightDate_->text(), shownWeight_.value(2)};
    weightFrame_->setTitle(QStringLiteral("Weight Data has been saved."));
    // A weight of 0 is stored like any other but starts no imputation.
    if (*weight != 0)
        OutletWeightImputation(context()).ImputeEstWeight(estWeight_->text(), weightDate_->text(), estSN_->text());
    reopen();
}

// Turns the error for an unreadable date into no value, so that callers can fall back to an
// invalid QDate and test that.
std::optional<QDate> ProductWindow::dateOfBox() const {
    try {
        return readDateText(weightDate_->text());
    } catch (const AppError&) {
        return std::nullopt;
    }
}

std::optional<double> ProductWindow::outletWeightOfBox(QString& refusal) const {
    return weightOfBox(*estWeight_, QStringLiteral("The Outlet Assigned Weight"),
                       QStringLiteral("Outlet weight is not valid!"), refusal);
}

std::optional<double> ProductWindow::adjustedWeightOfBox(QString& refusal) const {
    return weightOfBox(*adjWeight_, QStringLiteral("The Outlet Adjusted Weight"),
                       QStringLiteral("Outlet adjusted weight is not valid!"), refusal);
}

// Reads a weight box for saving. An empty box counts as 0; a text that is no number or a number
// below 0 gives no value and puts the reason in refusal. The caller must pass refusal in empty,
// because the result is decided by whether it still is.
std::optional<double> ProductWindow::weightOfBox(const QLineEdit& box, const QString& name, const QString& notValid,
                                                 QString& refusal) {
    if (box.text().trimmed().isEmpty())
        return 0.0;
    bool ok = false;
    const double weight = readNumber(box.text(), &ok);
    if (!ok)
        refusal = notValid;
    else if (weight < 0)
        refusal = BelowZero::weightWords(name, weight) + QStringLiteral(" Nothing has been saved.");
    return refusal.isEmpty() ? std::optional<double>(weight) : std::nullopt;
}

// Gives the date the product weights were read at, so that they are written back to the same one.
// The date box counts only when load() had no valid date, as with a new outlet whose date was
// typed afterwards.
QDate ProductWindow::productWeightDate() const {
    return weightsRead_.isValid() ? weightsRead_ : dateOfBox().value_or(QDate());
}

// Returns 0 for an empty or unreadable box; callers take that as no outlet and do nothing.
int ProductWindow::outletSN() const {
    bool ok = false;
    const int estSN = estSN_->text().trimmed().toInt(&ok);
    return ok ? estSN : 0;
}

// Answers for kind 2 only, the kind that load() also uses to ask for note flags; another kind gets
// an empty target. With the heading or no row current, the target names the outlet but no code.
NoteTarget ProductWindow::noteTarget(int kind) const {
    NoteTarget target;
    if (kind != 2)
        return target;
    const int estSN = outletSN();
    if (estSN != 0)
        target.outletSN = QString::number(estSN);
    target.outletID = estID_->text().trimmed();
    const int row = grid_->currentRow();
    if (row >= 1) {
        target.code = storedCode(row);
        // A row added here and not saved yet has no stored row to hold a note.
        target.notSaved = !read_.holds(target.code);
    }
    return target;
}

// Brings the note pictures up to date after the editor closes, without reloading the grid, so that
// unsaved edits are kept.
void ProductWindow::noteEditorClosed(int kind) {
    const int estSN = outletSN();
    if (kind != 2 || estSN == 0)
        return;
    // Rows are matched by code: rows added since loading are not in the stored list.
    QHash<QString, bool> notes;
    try {
        const EnginePart<ProductQueries, NotesStore> engine(context());
        const QueryResult products = engine.GetProd(estSN);
        QVector<bool> flags;
        if (!engine.IsNotesExist(2, estSN, flags))
            return;
        // Flags and products are paired by position, so the loop stops at the shorter of the two.
        for (int i = 0; i < flags.size() && i < products.rowCount(); ++i)
            notes.insert(BasketRow::read(products, i).Code.toString().trimmed(), flags.at(i));
    } catch (const AppError&) {
        return;  // the pictures stay as they are
    }
    // A code that is not among the stored ones gives false, so a row not saved yet gets the
    // picture for no note.
    for (int r = 1; r < grid_->rows(); ++r)
        grid_->setCellPicture(r, ProductCol::SN,
                              notes.value(storedCode(r)) ? ProductPictures::noteWritten() : ProductPictures::note());
}

UserPrompts::Box ProductWindow::unsavedChangesQuestion() const {
    return {QMessageBox::NoIcon,
            {},
            QStringLiteral("Product/Variety data has been changed. \nDo you want to save before exit?")};
}

// Switches all seven buttons together, so that no command can be started from them while the
// window is busy.
void ProductWindow::busyChanged(bool busy) {
    for (QPushButton* b : {addProduct_, addVariety_, delete_, save_, refresh_, cancel_, priceInput_})
        b->setEnabled(!busy);
}

// Handles Enter in the weight box, mouse presses on the grid and double clicks in its cell editor.
// Returning true keeps the event from the widget; for the two mouse cases the called method
// decides that.
bool ProductWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == estWeight_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The keypad's Enter arrives with KeypadModifier set, so that one is masked out. Enter
        // together with Shift, Ctrl or Alt is not taken as a save.
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            txtEstWeight_KeyDown();
            return true;
        }
    }
    if (watched == grid_->viewport() && event->type() == QEvent::MouseButtonPress)
        return fgProd_MouseDown(static_cast<QMouseEvent*>(event));
    if (watched == grid_->cellEditor() && event->type() == QEvent::MouseButtonDblClick)
        return editorDoubleClicked();
    return ChildWindow::eventFilter(watched, event);
}

// Leaves out the heading; a grid without any row gives 0, not -1.
int ProductWindow::dataRows() const { return std::max(grid_->rows() - 1, 0); }

// The text "V" in the first column is the only sign of a variety. Any other text counts as a
// product, the heading in row 0 included, so callers must start from row 1.
bool ProductWindow::isVarietyRow(int row) const {
    return grid_->text(row, ProductCol::SN).trimmed() == QLatin1String("V");
}

QString ProductWindow::codeAt(int row) const { return grid_->text(row, ProductCol::Code).trimmed(); }

// Finds the product that a variety belongs to: with a product in row 1 and varieties in rows 2 and
// 3, row 3 gives 1. The heading's row number 0 means that there is none, and the given row itself
// is not looked at.
int ProductWindow::productRowAbove(int row) const {
    for (int r = row - 1; r >= 1; --r)
        if (!isVarietyRow(r))
            return r;
    return 0;
}

// Colours the text and background from the number column up to lastCol and leaves the bold setting
// to the caller.
void ProductWindow::paintRow(int row, const QColor& fore, const QColor& back, int lastCol) {
    grid_->setRangeForeColor(row, ProductCol::SN, row, lastCol, fore);
    grid_->setRangeBackColor(row, ProductCol::SN, row, lastCol, back);
}

// Marks the code cell alone, in the same red on yellow and bold that markRow() gives to a whole
// row.
void ProductWindow::markCode(int row) {
    grid_->setCellForeColor(row, ProductCol::Code, ProductLooks::red());
    grid_->setCellBackColor(row, ProductCol::Code, ProductLooks::yellow());
    grid_->setCellBold(row, ProductCol::Code, true);
}

void ProductWindow::markRow(int row) {
    paintRow(row, ProductLooks::red(), ProductLooks::yellow());
    grid_->setRangeBold(row, ProductCol::SN, row, ProductCol::Active, true);
}
