#include "ui/prices/outlet_selection_window.h"

#include "engine/store/cell_value.h"
#include "engine/zor_engine.h"
#include "platform/core/app_error.h"
#include "platform/ui/flex_grid.h"
#include "shell/after_event.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/user_prompts.h"
#include "shell/wait_cursor.h"
#include "shell/window_sizes.h"
#include "ui/prices/price_input_workbook.h"
#include "ui/shared/excel_export.h"
#include "ui/shared/grid_menu.h"
#include "ui/shared/letter_labels.h"
#include "ui/shared/note_pictures.h"
#include "ui/shared/outlet_search_options.h"

#include <QButtonGroup>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

using O = OutletSelectionWindow;

// What choosing an option does to the boxes here: its caption and tooltip, the boxes it
// empties and the boxes it disables (its own box is enabled).
struct Setup {
    const char* caption;
    const char* tip;
    QList<int> clears;
    QList<int> disables;
};
const QList<Setup>& Setups() {
    static const QList<Setup> rows = {
        {"Search by Outlet ID", "", {O::Ind, O::Keyword, O::District}, {O::Ind, O::Keyword, O::District}},
        {"Search by Key Words", "", {O::EstID, O::Ind, O::District}, {O::EstID, O::Ind, O::District}},
        {"Search by Area (W)",
         "Search by Area (weights available)",
         {O::EstID, O::Keyword, O::District},
         {O::EstID, O::Keyword, O::District}},
        {"Search Alphabetically", "", {O::EstID, O::Keyword, O::Ind, O::District}, {O::District}},
        {"Search by Last Column",
         "Search by Data Collector",
         {O::EstID, O::Ind, O::Keyword, O::Aph, O::District},
         {O::EstID, O::Ind, O::Keyword}},
        {"List All Establishment", "", {O::EstID, O::Ind, O::Keyword, O::District}, {}},
    };
    return rows;
}

// Fields of the search result the grid shows.
namespace Field {
constexpr int EstSN = 0, EstName = 1, EstSICcode = 2, EstStatus = 21, EstID = 28, EstNote = 30;
}

const QList<double> kShares = {0.11, 0.52, 0.08, 0.11, 0.11, 0.0};
const QColor kShaded(240, 240, 240);
const QColor kNotReporting(128, 128, 128);
constexpr int kRowHeight = 20;  // 300 twips
constexpr int kReporting = 5;   // the status "Initiated and reported"
constexpr int kTicked = 1, kUnticked = 2;

}  // namespace

QueryResult& gEstList() {
    static QueryResult list;
    return list;
}

OutletSelectionWindow* OutletSelectionWindow::open(EngineContext& context, MainFrame& frame) {
    return showSingle<OutletSelectionWindow>(frame, MainFrame::Show::Maximized,
                                             [&] { return new OutletSelectionWindow(context, frame); });
}

OutletSelectionWindow::OutletSelectionWindow(EngineContext& context, MainFrame&, QWidget* parent)
    : ChildWindow(context, QStringLiteral("frmEstSel"), parent) {
    setWindowTitle(QStringLiteral("Create Excel Price Input Sheet"));
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(kStandardWidth, kStandardHeight);

    searchFrame_ = named(new QGroupBox(QStringLiteral("Search for Establishment"), this), "Frame1");
    buildSearchFrame(searchFrame_);

    gridFrame_ = named(new QGroupBox(this), "Frame2");
    grid_ = named(new FlexGrid(gridFrame_), "fg1");
    grid_->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    (new QVBoxLayout(gridFrame_))->addWidget(grid_);

    buttonFrame_ = named(new QGroupBox(this), "Frame3");
    auto* buttons = new QHBoxLayout(buttonFrame_);
    const std::tuple<const char*, const char*, void (OutletSelectionWindow::*)()> commands[] = {
        {"cmdSelectAll", "Select &All", &OutletSelectionWindow::cmdSelectAll_Click},
        {"cmdXlSheet", "Create E&xcel Sheet", &OutletSelectionWindow::cmdXlSheet_Click},
        {"cmdRefresh", "Refresh", &OutletSelectionWindow::cmdRefresh_Click},
        {"cmdClose", "&Close", &OutletSelectionWindow::cmdClose_Click}};
    for (const auto& [control, caption, command] : commands) {
        auto* b = named(new QPushButton(QString::fromLatin1(caption), buttonFrame_), control);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, command = command] {
            if (!isBusy())
                (this->*command)();
        });
    }

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(searchFrame_);
    outer->addWidget(gridFrame_, 1);
    outer->addWidget(buttonFrame_);

    GridMenu::attach(context, *this, *grid_);
    connect(grid_, &FlexGrid::mouseDown, this, [this](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint& at) {
        if (button == Qt::RightButton || isBusy())
            return;
        const int row = grid_->rowAt(at.y()), col = grid_->columnAt(at.x());
        if (grid_->currentRow() < 1 || row < 1)
            return;
        if (col == kIdCol)
            toggleTick(row);
        else if (col == kNotesCol)
            // The editor's refresh afterwards fills the grid again: not inside its own press.
            AfterEvent::run(this, [this] {
                try {
                    Commands::run(CommandId::OpenNotesEditor, QStringLiteral("1"));
                } catch (const AppError& e) {
                    reportError(e, QStringLiteral("fg1_MouseDown"));
                }
            });
    });
    connect(grid_, &FlexGrid::cellDoubleClicked, this, [this] {
        const int row = grid_->currentRow();
        if (row > 0 && !isBusy())
            toggleTick(row);
    });

    grid_->setEnabled(false);
    grid_->hide();
    showLink(false);
}

OutletSelectionWindow::~OutletSelectionWindow() = default;

void OutletSelectionWindow::buildSearchFrame(QGroupBox* frame) {
    auto* layout = new QGridLayout(frame);
    optionGroup_ = new QButtonGroup(this);
    for (int i = 0; i < Setups().size(); ++i) {
        const OutletSearchOption& row = OutletSearchOptions()[i];
        const Setup& setup = Setups()[i];
        auto* option = named(new QRadioButton(QString::fromLatin1(setup.caption), frame), row.control);
        if (*setup.tip)
            option->setToolTip(QString::fromLatin1(setup.tip));
        optionGroup_->addButton(option, i);
        options_ << option;
        QLineEdit* box = row.box ? named(new QLineEdit(frame), row.box) : nullptr;
        boxes_ << box;
        connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && !choosing_ && !isBusy())
                optionChosen(Option(i));
        });
        if (box)
            box->installEventFilter(this);
    }
    for (int i = EstID; i <= Aph; ++i) {
        layout->addWidget(options_[i], i, 0);
        layout->addWidget(boxes_[i], i, 1, 1, 2);
    }
    letters_ = new LetterLabels(frame);
    layout->addWidget(letters_, 4, 0, 1, 4);
    layout->addWidget(options_[Listall], 5, 0);
    auto* districtRow = new QHBoxLayout;
    districtRow->addWidget(options_[District]);
    districtRow->addWidget(boxes_[District]);
    layout->addLayout(districtRow, 5, 1, 1, 3);
    connect(letters_, &LetterLabels::clicked, this, [this](int index) {
        if (!isBusy())
            letterChosen(index);
    });

    auto* lastFrame = named(new QGroupBox(QStringLiteral("Show Last Column By"), frame), "Frame4");
    auto* lastLayout = new QVBoxLayout(lastFrame);
    lastColumnGroup_ = new QButtonGroup(this);
    for (const OutletLastColumn& column : OutletLastColumns()) {
        auto* option = named(new QRadioButton(QString::fromLatin1(column.caption), lastFrame), column.control);
        lastColumnGroup_->addButton(option, int(lastColumns_.size()));
        lastLayout->addWidget(option);
        lastColumns_ << option;
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on && !choosing_ && !isBusy())
                cmdGo_Click();
        });
    }
    choosing_ = true;
    lastColumns_[0]->setChecked(true);
    choosing_ = false;
    layout->addWidget(lastFrame, 0, 3, 4, 1);

    auto* go = named(new QPushButton(QStringLiteral("&Go"), frame), "cmdGo");
    layout->addWidget(go, 1, 4);
    connect(go, &QPushButton::clicked, this, [this] {
        if (!isBusy())
            cmdGo_Click();
    });

    // The link to the last workbook: a picture and a label, hidden until one is written.
    imgExcel_ = named(new QLabel(frame), "imgExcel");
    imgExcel_->setPixmap(style()->standardIcon(QStyle::SP_FileIcon).pixmap(16, 16));
    imgExcel_->setCursor(Qt::PointingHandCursor);
    imgExcel_->installEventFilter(this);
    lblIMGExcel_ = named(new QLabel(QStringLiteral("Open Excel File:"), frame), "lblIMGExcel");
    lblIMGExcel_->setCursor(Qt::PointingHandCursor);
    lblIMGExcel_->installEventFilter(this);
    auto* link = new QHBoxLayout;
    link->addWidget(imgExcel_);
    link->addWidget(lblIMGExcel_);
    link->addStretch(1);
    layout->addLayout(link, 3, 4);
    layout->setColumnStretch(1, 1);
}

int OutletSelectionWindow::chosenOption() const { return optionGroup_->checkedId(); }

int OutletSelectionWindow::chosenLastColumn() const { return std::max(0, lastColumnGroup_->checkedId()); }

void OutletSelectionWindow::optionChosen(Option option) {
    const Setup& setup = Setups()[option];
    if (option == Aph) {
        letterChosen(1);
        letters_->setEnabled(true);
    } else {
        letters_->reset();
        letters_->setEnabled(false);
    }
    for (int cleared : setup.clears)
        boxes_[cleared]->clear();
    for (int disabled : setup.disables)
        boxes_[disabled]->setEnabled(false);
    if (boxes_[option] && option != Aph) {
        boxes_[option]->setEnabled(true);
        boxes_[option]->setFocus();
    }
    if (option == Listall)
        cmdGo_Click();
}

void OutletSelectionWindow::optListall_Click() {
    if (options_[Listall]->isChecked())
        optionChosen(Listall);
    else
        options_[Listall]->setChecked(true);
}

void OutletSelectionWindow::letterChosen(int index) {
    letters_->choose(index);
    SearchByLetterRange(index, *boxes_[Aph], [this] { cmdGo_Click(); });
}

bool OutletSelectionWindow::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == imgExcel_ || watched == lblIMGExcel_) && event->type() == QEvent::MouseButtonRelease) {
        lblIMGExcel_Click();
        return true;
    }
    const int option = boxes_.indexOf(qobject_cast<QLineEdit*>(watched));
    if (option >= 0 && option != Aph && !isBusy()) {
        if (event->type() == QEvent::MouseButtonPress && chosenOption() != option)
            options_[option]->setChecked(true);
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                cmdGo_Click();
                return true;
            }
        }
    }
    return ChildWindow::eventFilter(watched, event);
}

void OutletSelectionWindow::busyChanged(bool busy) {
    for (QWidget* w : {static_cast<QWidget*>(searchFrame_), static_cast<QWidget*>(buttonFrame_)})
        w->setEnabled(!busy);
}

void OutletSelectionWindow::cmdClose_Click() { closeWindow(); }

void OutletSelectionWindow::showLink(bool visible) {
    imgExcel_->setVisible(visible);
    lblIMGExcel_->setVisible(visible);
    if (visible)
        lblIMGExcel_->setText(QStringLiteral("Open Excel File: "));
}

void OutletSelectionWindow::lblIMGExcel_Click() {
    if (gExcelFile().isEmpty() || !QFile::exists(gExcelFile())) {
        UserPrompts::inform(QStringLiteral("File Does not exist! "));
        return;
    }
    openExcelFile(QStringLiteral("lblIMGExcel_Click"));
}

void OutletSelectionWindow::cmdGo_Click() {
    try {
        search();
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("cmdGo_Click"));
    }
}

void OutletSelectionWindow::resetGrid() {
    grid_->setEnabled(true);
    grid_->show();
    grid_->clearGrid();
    grid_->setRows(1);
    grid_->setCols(6);
    grid_->setFixedRows(1);
    grid_->setFixedCols(0);
    const QStringList headings = {QStringLiteral("Outlet ID"), QStringLiteral("Outlet Name"), QStringLiteral("Notes"),
                                  QStringLiteral("Market"),
                                  QString::fromLatin1(OutletLastColumns()[chosenLastColumn()].heading)};
    for (int c = 0; c < headings.size(); ++c)
        grid_->setValue(0, c, headings[c]);
    grid_->setRangeBold(0, kIdCol, 0, kLastCol, true);
    grid_->setRangeAlignment(0, kIdCol, 0, kLastCol, FlexGrid::CenterCenter);
    grid_->setColHidden(kSnCol, true);
    grid_->setColumnShares(kShares);
    grid_->setEditable(false);
}

void OutletSelectionWindow::search() {
    const BusyScope busy(*this);
    const WaitCursor wait;
    resetGrid();
    const int option = chosenOption();
    if (option >= 0) {
        const OutletSearchOption& row = OutletSearchOptions()[option];
        const QString typed = boxes_[option] ? boxes_[option]->text() : QStringLiteral("none");
        const QString key = typed.trimmed();
        if (row.refusesEmptyOnly ? typed.isEmpty() : key.isEmpty()) {
            UserPrompts::inform(QStringLiteral("Please input the key word for search."));
            return;
        }
        const int type = row.searchType ? row.searchType : OutletLastColumns()[chosenLastColumn()].searchType;
        gEstList() = ZOREngine(context()).GetEst(type, key);
        // The letter search empties the other boxes once it has run.
        if (option == Aph)
            for (int cleared : Setups()[Aph].clears)
                boxes_[cleared]->clear();
    }
    if (gEstList().isEmpty()) {
        grid_->setEnabled(false);
        grid_->hide();
        gridFrame_->setTitle(QStringLiteral("No record has been found."));
        return;
    }
    const int outlets = gEstList().rowCount() - 1;
    if (outlets <= 0) {
        gridFrame_->setTitle(QStringLiteral("No record has been found for this search."));
        return;
    }
    fillGrid();
    gridFrame_->setTitle(QStringLiteral("Outlet Information - total ") + QString::number(outlets) +
                         QStringLiteral(" records"));
}

void OutletSelectionWindow::fillGrid() {
    const QueryResult& found = gEstList();
    const int outlets = found.rowCount() - 1;
    const int lastField = OutletLastColumns()[chosenLastColumn()].field;
    QList<QVariantList> rows;
    rows.reserve(outlets);
    for (int r = 0; r < outlets; ++r)
        rows.append({found.at(Field::EstID, r).toString(), found.at(Field::EstName, r).toString(), QString(),
                     found.at(Field::EstSICcode, r).toString(), found.at(lastField, r).toString(),
                     found.at(Field::EstSN, r).toString()});
    grid_->loadRows(rows);
    const QPixmap noNote = NotePicture(false);
    const QPixmap note = NotePicture(true);
    for (int r = 0; r < outlets; ++r) {
        const int gridRow = r + 1;
        grid_->setCellPicture(gridRow, kNotesCol, HasNote(found.at(Field::EstNote, r)) ? note : noNote,
                              FlexGrid::CenterCenter);
        grid_->setCellChecked(gridRow, kIdCol, 2);
        if (gridRow % 2 == 0)
            grid_->setRangeBackColor(gridRow, kIdCol, gridRow, kMarketCol, kShaded);
        const QVariant status = found.at(Field::EstStatus, r);
        if (!status.isNull() && !status.toString().isEmpty() && wholeNumber(status) != kReporting)
            grid_->setRangeForeColor(gridRow, kIdCol, gridRow, kLastCol, kNotReporting);
    }
}

int OutletSelectionWindow::tick(int row) const { return grid_->cellChecked(row, kIdCol) == 1 ? kTicked : kUnticked; }

void OutletSelectionWindow::toggleTick(int row) { grid_->setCellChecked(row, kIdCol, tick(row) == kTicked ? 2 : 1); }

void OutletSelectionWindow::cmdSelectAll_Click() {
    for (int r = 1; r < grid_->rows(); ++r)
        grid_->setCellChecked(r, kIdCol, 1);
}

void OutletSelectionWindow::cmdXlSheet_Click() {
    QStringList ticked;
    for (int r = 0; r < grid_->rows(); ++r)
        if (r >= grid_->fixedRows() && tick(r) == kTicked)
            ticked << grid_->text(r, kSnCol);
    if (ticked.isEmpty()) {
        UserPrompts::inform(QStringLiteral("Please select the Outlets"));
        return;
    }
    QueryResult basket;
    try {
        const BusyScope busy(*this);
        const ZOREngine engine(context());
        for (const QString& estSN : ticked)
            AppendBasketRows(basket,
                             engine.GetEstProd(requireWholeNumber(estSN, QStringLiteral("outlet serial number"))));
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("cmdXlSheet_Click"));
        return;
    }
    showLink(CreatePriceReinputWorkbook(context(), basket, this));
}

NoteTarget OutletSelectionWindow::noteTarget(int) const {
    const int row = grid_->currentRow();
    if (row < grid_->fixedRows() || row >= grid_->rows() || grid_->isHidden())
        return {};
    return {grid_->text(row, kSnCol), grid_->text(row, kIdCol), {}, {}};
}
