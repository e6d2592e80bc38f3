/*
 * Builds the price window, fills its grid for one outlet and reads the prices again when the
 * window comes back to the front unchanged. LoadPrice and showStoredPrices both go through
 * readProducts and then fill, which picks the months, lays out the grid and records the codes,
 * prices and headings as loaded. Those records are the baseline for telling what the user typed. A
 * result without rows goes to showNothingToPrice instead. The grid itself also carries state: the
 * background of a code cell decides whether its row takes prices, and the heading texts are parsed
 * back into months.
 */
#include "ui/prices/price_input_window.h"

#include "engine/store/cell_value.h"
#include "engine/store/engine_part.h"
#include "engine/store/product_queries.h"
#include "engine/store/query_result.h"
#include "platform/core/app_error.h"
#include "platform/core/settings_store.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/month_picker.h"
#include "shell/clock.h"
#include "shell/date_texts.h"
#include "shell/months.h"
#include "shell/setting_keys.h"
#include "shell/user_prompts.h"
#include "ui/prices/price_marks.h"
#include "ui/shared/main_frame.h"
#include "ui/shared/month_box_words.h"
#include "ui/shared/named_widget.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QPushButton* button(const char* name, const QString& caption, QWidget* parent) {
    return named(new QPushButton(caption, parent), name);
}

// Buttons and frames: bold, the frames' captions dark blue.
void styleFrame(QGroupBox* frame) {
    QFont bold = frame->font();
    bold.setBold(true);
    frame->setFont(bold);
    frame->setStyleSheet(QStringLiteral("QGroupBox { color: #0000C0; }"));
}

// At 96 dpi a pixel is 15 twips, so 300 twips make 20 pixels.
constexpr int kRowHeight = 20;  // 300 twips

}  // namespace

PriceInputWindow::PriceInputWindow(EngineContext& context, MainFrame& frame, QWidget* parent)
    : ChildWindow(context, QStringLiteral("frmPrice"), parent), frame_(frame) {
    setWindowTitle(QStringLiteral("Price Input"));
    setAttribute(Qt::WA_DeleteOnClose);
    // This comes first: the control pointers have no value until it has run, and the calls below
    // use fgPrice_.
    buildControls();
    connectGrid();
    startFocusIn(*fgPrice_);
    holdStandardSize();
}

void PriceInputWindow::buildControls() {
    Frame3_ = named(new QGroupBox(this), "Frame3");
    styleFrame(Frame3_);
    auto* lblEstName = named(new QLabel(QStringLiteral("Outlet Name: "), Frame3_), "lblEstName");
    txtEstName_ = named(new QLineEdit(Frame3_), "txtEstName");
    txtEstName_->setEnabled(false);
    QFont bold = txtEstName_->font();
    bold.setBold(true);
    txtEstName_->setFont(bold);
    // This hidden field is where the window keeps its outlet: fill writes the number as text, and
    // outletShown and showStoredPrices parse it back.
    txtEstSN_ = named(new QLineEdit(Frame3_), "txtEstSN");
    txtEstSN_->setVisible(false);
    cmdSetDate_ = button("cmdSetDate", QStringLiteral("Set Compilation Date"), Frame3_);
    cmdSaveGrid_ = button("cmdSaveGrid", QStringLiteral("Save Grid"), Frame3_);
    auto* top = new QHBoxLayout(Frame3_);
    top->addWidget(lblEstName);
    top->addWidget(txtEstName_, 1);
    top->addWidget(txtEstSN_);
    top->addWidget(cmdSetDate_);
    top->addWidget(cmdSaveGrid_);

    Frame1_ = named(new QGroupBox(QStringLiteral("Products - Varieties"), this), "Frame1");
    styleFrame(Frame1_);
    fgPrice_ = named(new FlexGrid(Frame1_), "fgPrice");
    auto* middle = new QVBoxLayout(Frame1_);
    middle->addWidget(fgPrice_);
    // The text box and the picture label are children of the viewport and in no layout, so they
    // lie over the cells at whatever position they are given.
    txtScroll_ = named(new QPlainTextEdit(fgPrice_->viewport()), "txtScroll");
    txtScroll_->setStyleSheet(QStringLiteral("background: #FFFFC0;"));
    txtScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtScroll_->setReadOnly(true);
    txtScroll_->hide();
    // The label also serves as the store of the variety picture: addRows takes its pixmap for the
    // code cells.
    imgD_ = named(new QLabel(fgPrice_->viewport()), "imgD");
    imgD_->setPixmap(VarietyIcon());
    imgD_->hide();

    auto* Frame2 = named(new QGroupBox(this), "Frame2");
    styleFrame(Frame2);
    cmdSavePrice_ = button("cmdSavePrice", QStringLiteral("Save"), Frame2);
    cmdRetrieve_ = button("cmdRetrieve", QStringLiteral("Retrieve"), Frame2);
    cmdRefresh_ = button("cmdRefresh", QStringLiteral("Refresh"), Frame2);
    cmdCancelPrice_ = button("cmdCancelPrice", QStringLiteral("Cancel"), Frame2);
    auto* bottom = new QHBoxLayout(Frame2);
    bottom->addStretch(1);
    for (QPushButton* b : {cmdSavePrice_, cmdRetrieve_, cmdRefresh_, cmdCancelPrice_})
        bottom->addWidget(b);
    for (QPushButton* b : {cmdSetDate_, cmdSaveGrid_, cmdSavePrice_, cmdRetrieve_, cmdRefresh_, cmdCancelPrice_}) {
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
    }

    // The picker stays out of the layout below, so it takes no space there. This window filters
    // its events.
    DT1_ = named(new MonthPicker(this), "DT1");
    DT1_->hide();
    DT1_->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame3_);
    layout->addWidget(Frame1_, 1);
    layout->addWidget(Frame2);

    connect(cmdSavePrice_, &QPushButton::clicked, this, [this] { cmdSavePrice_Click(); });
    connect(cmdRetrieve_, &QPushButton::clicked, this, [this] { cmdRetrieve_Click(); });
    // Refresh runs the same command as Retrieve.
    connect(cmdRefresh_, &QPushButton::clicked, this, [this] { cmdRetrieve_Click(); });
    connect(cmdSetDate_, &QPushButton::clicked, this, &PriceInputWindow::cmdSetDate_Click);
    connect(cmdSaveGrid_, &QPushButton::clicked, this, &PriceInputWindow::cmdSaveGrid_Click);
    connect(cmdCancelPrice_, &QPushButton::clicked, this, &PriceInputWindow::cmdCancelPrice_Click);
    connect(DT1_, &MonthPicker::dateChanged, this, &PriceInputWindow::DT1_Change);
    connect(DT1_, &MonthPicker::refused, this, [this](const QString& typed) { refuseMonth(NotAMonth(typed)); });
}

// Save is left out because its enabled state carries meaning: cameBackToFront takes an enabled
// Save as a sign of pending changes, so switching it on here after each busy spell would stop the
// reload.
void PriceInputWindow::busyChanged(bool busy) {
    for (QPushButton* b : {cmdSetDate_, cmdSaveGrid_, cmdRetrieve_, cmdRefresh_, cmdCancelPrice_})
        b->setEnabled(!busy);
}

PriceInputWindow* PriceInputWindow::LoadPrice(EngineContext& context, MainFrame& frame,
                                              const PriceInputRequest& request) {
    // The window in front gives way first; one that stays (its question cancelled, or its
    // save stored not everything) stays in front with what its user typed, and no second
    // window comes over it.
    if (auto* inFront = qobject_cast<PriceInputWindow*>(frame.activeChild()); inFront && !inFront->closeWindow())
        return inFront;

    bool withoutPrices = false;
    // The read comes before the new window is made, so an error raised here leaves no empty window
    // behind, though the one in front has already closed.
    const QueryResult rows = readProducts(context, request.estSN, withoutPrices);
    auto* window = new PriceInputWindow(context, frame);
    frame.showChild(window, MainFrame::Show::Maximized);
    if (rows.isEmpty()) {
        window->showNothingToPrice(request.estName);
        return window;
    }
    window->fill(rows, withoutPrices, request);
    return window;
}

// Gives 0 when the field is empty or holds no whole number, which is the state showNothingToPrice
// leaves.
int PriceInputWindow::outletShown() const { return wholeNumber(txtEstSN_->text()).value_or(0); }

// Clearing the outlet field and hiding the grid also switch off later reloads, since
// showStoredPrices returns early on either. The message comes last, when the old codes, prices and
// title are already gone.
void PriceInputWindow::showNothingToPrice(const QString& estName) {
    codes_.clear();
    loadedPrices_.clear();
    read_ = PricesRead();
    txtEstSN_->clear();
    fgPrice_->clearGrid();
    fgPrice_->hide();
    cmdSavePrice_->setEnabled(false);
    Frame1_->setTitle(QStringLiteral("Products - Varieties"));
    txtEstName_->setText(estName);
    UserPrompts::inform(QStringLiteral("Product information is not available or outlet is not in active!"));
}

// Tries the rows with prices first and falls back to the bare products. withoutPrices is also true
// when the fallback finds nothing, so callers must test the result for emptiness before they rely
// on it.
QueryResult PriceInputWindow::readProducts(const EngineContext& context, int estSN, bool& withoutPrices) {
    EnginePart<ProductQueries> engine(context);
    QueryResult rows = engine.GetProdAndPrice(estSN);
    withoutPrices = rows.isEmpty();
    return withoutPrices ? engine.GetProd(estSN) : rows;
}

void PriceInputWindow::showStoredPrices(const PriceMonths& months) {
    PriceInputRequest request;
    request.estSN = wholeNumber(txtEstSN_->text()).value_or(0);
    if (request.estSN == 0 || fgPrice_->isHidden())
        return;
    request.estName = txtEstName_->text();
    // Valid months passed here take precedence over the settings in ChoosePriceMonths, so a reload
    // keeps the columns the caller asked for.
    request.months = months;
    bool withoutPrices = false;
    const QueryResult rows = readProducts(context(), request.estSN, withoutPrices);
    if (rows.isEmpty()) {
        // Deleted or made inactive since it was read: nothing typed has an outlet to go to.
        showNothingToPrice(request.estName);
        return;
    }
    // The position is taken before fill rebuilds the grid. It is restored by row number, not by
    // code, and only if that row still exists; row 0 is the heading and is not restored.
    const int row = fgPrice_->currentRow();
    fill(rows, withoutPrices, request);
    if (row > 0 && row < fgPrice_->rows())
        fgPrice_->setCurrentCell(row, PriceInputCol::Code);
}

// Turns grid columns into array positions: FirstMonth becomes 0 and LastMonth becomes 2. A heading
// that names no month leaves an invalid date in its place.
PriceMonths PriceInputWindow::headingMonths() const {
    PriceMonths months;
    for (int col = PriceInputCol::FirstMonth; col <= PriceInputCol::LastMonth; ++col)
        months[size_t(col - PriceInputCol::FirstMonth)] = headingDate(col);
    return months;
}

void PriceInputWindow::cameBackToFront() {
    // A reload drops what was typed, so it runs only when nothing is pending. Save is tested as
    // well as the prices because a changed heading can also have switched it on.
    if (isBusy() || hasUnsavedPrices() || cmdSavePrice_->isEnabled())
        return;
    // showStoredPrices raises read errors; they are reported here, so a failed reload does not
    // pass an AppError on to whoever brought the window to the front.
    try {
        showStoredPrices(shownMonths_);
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("cmdRetrieve_Click"));
    }
}

// Needs at least one row, since the outlet's name and ID are read from row 0. An error from a
// malformed setting comes after the outlet fields are set but before the grid is rebuilt, so those
// fields may then be newer than the grid.
void PriceInputWindow::fill(const QueryResult& rows, bool withoutPrices, const PriceInputRequest& request) {
    // Without price rows there is nothing stored to compare against, so the record starts empty.
    read_ = withoutPrices ? PricesRead() : PricesRead(rows);
    txtEstSN_->setText(QString::number(request.estSN));
    const BasketRow first = BasketRow::read(rows, 0);
    txtEstName_->setText(first.EstName.toString());
    Frame3_->setTitle(QStringLiteral("Outlet ID: ") + first.EstID.toString());
    cmdSavePrice_->setEnabled(false);

    const SettingsStore& settings = SettingsStore::current();
    const PriceMonths months = ChoosePriceMonths(PriceRowDates(rows), settings.read(SettingKey::DefaultBaseDate),
                                                 settings.read(SettingKey::DefaultCurrDate), request.months);
    const QList<PriceInputRow> gridRows = BuildPriceInputRows(rows, months);
    // An outlet without price rows is shown months it may have been priced in, unless
    // the months were chosen.
    const bool monthsChosen =
        std::all_of(request.months.begin(), request.months.end(), [](const QDate& m) { return m.isValid(); });
    // One missing month in the request is enough to bring in the substitute months. The result is
    // kept because prices are stored under shownMonths_, not under the heading texts.
    shownMonths_ = withoutPrices && !monthsChosen ? MonthsWithoutPrices(Clock::today()) : months;
    setUpGrid(shownMonths_, withoutPrices);
    addRows(gridRows);
    selectProduct(request.productCode);
    // The headings are read back from the grid once it is set up, so later comparisons are between
    // texts of the same form.
    loadedHeadings_.clear();
    for (int col = PriceInputCol::FirstMonth; col <= PriceInputCol::LastMonth; ++col)
        loadedHeadings_ << heading(col);

    cmdSavePrice_->setEnabled(false);
    Frame1_->setTitle(QStringLiteral("Products - Varieties (total: %1 records)").arg(gridRows.size()));
    // The reloaded prices start a new round of editing: a Yes or No given earlier must not let
    // later changes close unasked.
    settled_ = false;
}

void PriceInputWindow::setUpGrid(const PriceMonths& months, bool withoutPrices) {
    using namespace PriceInputCol;
    FlexGrid& g = *fgPrice_;
    g.setEnabled(true);
    g.setVisible(true);
    g.clearGrid();
    g.setRows(1);
    g.setCols(Count);
    g.setFixedRows(1);
    g.setFixedCols(0);
    // One share for each of the five columns, adding up to 0.975; a column added to PriceInputCol
    // needs its share here.
    g.setColumnShares({0.18, 0.45, 0.115, 0.115, 0.115});
    for (int c = FirstMonth; c <= LastMonth; ++c) {
        g.setColDataType(c, FlexGrid::TypeDouble);
        g.setColFormat(c, QStringLiteral("#.##"));
    }
    g.setColAlignment(Code, FlexGrid::LeftCenter);
    g.setExtendLastCol(false);
    g.setValue(0, Code, QStringLiteral("Product Code"));
    g.setValue(0, Desc, QStringLiteral("Product Description"));
    // An outlet without price rows shows full dates: months it may have been priced in.
    for (int m = 0; m < 3; ++m)
        g.setValue(0, FirstMonth + m, withoutPrices ? DateTexts::shortDate(months[m]) : dateToMonth(months[m]));
    g.setRangeBackColor(0, Code, 0, LastMonth, palette().color(QPalette::Button));
    g.setRangeAlignment(0, Code, 0, LastMonth, FlexGrid::CenterCenter);
    g.setRangeBold(0, Code, 0, LastMonth, true);
    g.setOutline(0, 5);
    g.setEditable(true);
    g.setEditAsText(true);
    g.setRowHeight(0, kRowHeight);
}

void PriceInputWindow::addRows(const QList<PriceInputRow>& rows) {
    using namespace PriceInputCol;
    FlexGrid& g = *fgPrice_;
    // The empty first entry stands for the heading row, so codes_ is indexed by grid row.
    // loadedPrices_ has no such entry: the prices of grid row 3 are at index 2.
    codes_ = QStringList{QString()};
    loadedPrices_.clear();
    g.setRows(1 + int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const PriceInputRow& row = rows.at(i);
        const int r = i + 1;
        codes_ << row.code;
        loadedPrices_ << row.price;
        g.setValue(r, Code, row.code);
        g.setValue(r, Desc, row.desc);
        for (int m = 0; m < 3; ++m) {
            g.setValue(r, FirstMonth + m, row.price[m]);
            // The text colour is more than decoration: cellPrice takes a cell's flag from it, so
            // an imputed price must keep this colour.
            if (row.price[m].isValid() && row.flag[m] == kImputedFlag) {
                g.setCellForeColor(r, FirstMonth + m, kImputedColor);
                g.setCellBold(r, FirstMonth + m, true);
            }
        }
        // A variety row gets a background other than the lock colour, which is what leaves its
        // month cells open for prices.
        if (row.prodSN == 0) {
            g.setRangeBackColor(r, Code, r, LastMonth, kVarietyColor);
            g.setCellPicture(r, Code, imgD_->pixmap(), FlexGrid::RightCenter);
            g.setRowOutline(r, true, 2);
        } else {
            // This background is the lock itself: isLocked looks for it on the code cell, so
            // recolouring a product row would make it editable.
            g.setRangeBackColor(r, Code, r, LastMonth, kLockColor);
            for (int c = Code; c <= LastMonth; ++c)
                if (g.cellForeColor(r, c) != kImputedColor)
                    g.setCellForeColor(r, c, kProductTextColor);
            g.setRangeBold(r, Code, r, LastMonth, true);
            g.setRowOutline(r, true, 1);
        }
        g.setRowHeight(r, kRowHeight);
    }
}

// Selects the first row whose code begins with the given text, so 12 stops at 120 if that row
// comes before 12. A blank code, or one without a match, leaves the selection as it was.
void PriceInputWindow::selectProduct(const QString& code) {
    if (code.trimmed().isEmpty())
        return;
    FlexGrid& g = *fgPrice_;
    for (int r = 1; r < g.rows(); ++r) {
        if (!g.text(r, PriceInputCol::Code).startsWith(code))
            continue;
        g.setCurrentCell(r, PriceInputCol::Code);
        g.setRangeSelected(QTableWidgetSelectionRange(r, PriceInputCol::Code, r, PriceInputCol::LastMonth), true);
        // Aims five rows below the match so that some following rows show too, held to the last
        // row: in a grid of 12 rows a match in row 10 scrolls to row 11.
        g.scrollToCell(qMin(r + 5, g.rows() - 1), PriceInputCol::Code);
        return;
    }
}

QString PriceInputWindow::heading(int col) const { return fgPrice_->text(0, col); }

// Parses the displayed text, so whatever format setUpGrid or the picker writes into a heading must
// be one that DateTexts::fromText can read.
QDate PriceInputWindow::headingDate(int col) const {
    return Months::FirstDayOfMonth(DateTexts::fromText(heading(col)));
}

// Row 0 is the heading and never counts as locked, so callers that mean price cells must rule it
// out themselves, as takesPrice does.
bool PriceInputWindow::isLocked(int row) const {
    return row >= 1 && fgPrice_->cellBackColor(row, PriceInputCol::Code) == kLockColor;
}

bool PriceInputWindow::takesPrice(int row, int col) const {
    return row >= 1 && col >= PriceInputCol::FirstMonth && col <= PriceInputCol::LastMonth && !isLocked(row);
}
