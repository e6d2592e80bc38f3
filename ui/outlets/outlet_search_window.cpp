#include "ui/outlets/outlet_search_window.h"

#include "engine/store/cell_value.h"
#include "engine/zor_engine.h"
#include "platform/core/app_error.h"
#include "platform/ui/flex_grid.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/error_reporter.h"
#include "shell/user_prompts.h"
#include "shell/wait_cursor.h"
#include "shell/window_sizes.h"
#include "ui/shared/grid_menu.h"
#include "ui/shared/letter_labels.h"
#include "ui/shared/note_pictures.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using Option = OutletSearchWindow::Option;
using SearchType = OutletSearch::SearchType;

// A search option: control, caption, tooltip, box, search type (0: the last column's),
// whether its key is refused only when empty as typed (else when blank), and the boxes
// it clears when chosen.
struct OptionRow {
    const char* control;
    const char* caption;
    const char* tip;
    const char* box;
    int searchType;
    bool refusesEmptyOnly;
    QList<Option> clears;
};

const QList<OptionRow>& optionRows() {
    using O = OutletSearchWindow;
    static const QList<OptionRow> rows = {
        {"optEstID",
         "Search by Outlet ID",
         "",
         "txtEstID",
         SearchType::ByID,
         true,
         {O::Ind, O::Keyword, O::Aph, O::District}},
        {"optKeyword",
         "Search by Key Words",
         "",
         "txtKeyword",
         SearchType::ByName,
         true,
         {O::EstID, O::Ind, O::Aph, O::District}},
        {"optInd",
         "Search by Area (W)",
         "Search by Area (weights available)",
         "txtInd",
         SearchType::ByArea,
         true,
         {O::EstID, O::Keyword, O::Aph}},
        {"optAph",
         "Search Alphabetically",
         "",
         "txtLetter",
         SearchType::ByInitials,
         false,
         {O::EstID, O::Keyword, O::Ind, O::District}},
        {"optDistrict",
         "Search by Last Column",
         "Search by Area (Compilable)",
         "txtDistrict",
         0,
         false,
         {O::EstID, O::Keyword, O::Ind, O::Aph}},
        {"optListall",
         "List All Outlet",
         "",
         nullptr,
         SearchType::All,
         false,
         {O::EstID, O::Keyword, O::Ind, O::Aph, O::District}},
    };
    return rows;
}

// A last column: control, caption, heading, field of the search result, and the search
// type of "Search by Last Column".
struct LastColumn {
    const char* control;
    const char* caption;
    const char* heading;
    int field;
    int searchType;
};

const LastColumn kLastColumns[] = {
    {"optAreaW", "Area (Weight)", "Area (Weights)", 2, SearchType::ByAreaCode},
    {"optAreaC", "Area (Compilable)", "Area (Compilable)", 29, SearchType::ByRegion},
    {"optDist", "District", "District", 13, SearchType::ByDistrict},
    {"optCollector", "Data Collector", "Data Collector", 9, SearchType::ByDataCollector},
};

// Fields of the search result the list shows.
namespace Field {
constexpr int EstSN = 0, EstName = 1, EstSICcode = 2, EstStatus = 21, EstID = 28, EstNote = 30;
}

const QList<double> kShares = {0.11, 0.52, 0.08, 0.11, 0.11, 0.0};
const QColor kOddRows(240, 240, 240);
const QColor kNotReporting(128, 128, 128);
const QColor kClonedText(192, 0, 0);
const QColor kClonedBack(192, 255, 255);
constexpr int kRowHeight = 20;  // 300 twips
constexpr int kReporting = 5;   // the status "Initiated and reported"

}  // namespace

OutletSearchWindow* OutletSearchWindow::open(EngineContext& context, MainFrame& frame) {
    return showSingle<OutletSearchWindow>(
        frame, MainFrame::Show::Maximized, [&] { return new OutletSearchWindow(context, frame); },
        [](OutletSearchWindow& window) { window.Form_Load(); });
}

OutletSearchWindow::OutletSearchWindow(EngineContext& context, MainFrame& frame, QWidget* parent)
    : ChildWindow(context, QStringLiteral("frmEstEdit"), parent), frame_(frame) {
    setWindowTitle(QStringLiteral("Search for Outlet"));
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(kStandardWidth, kStandardHeight);

    searchFrame_ = named(new QGroupBox(QStringLiteral("Search for Outlet"), this), "Frame1");
    buildSearchFrame(searchFrame_);

    gridFrame_ = named(new QGroupBox(this), "Frame2");
    grid_ = named(new FlexGrid(gridFrame_), "fg1");
    grid_->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    (new QVBoxLayout(gridFrame_))->addWidget(grid_);

    buttonFrame_ = named(new QGroupBox(this), "Frame3");
    auto* buttons = new QHBoxLayout(buttonFrame_);
    const std::tuple<const char*, const char*, void (OutletSearchWindow::*)()> commands[] = {
        {"cmdEdit", "&Edit", &OutletSearchWindow::cmdEdit_Click},
        {"cmdAddNew", "Add New", &OutletSearchWindow::cmdAddNew_Click},
        {"cmdDelete", "&Delete", &OutletSearchWindow::cmdDelete_Click},
        {"cmdRefresh", "&Refresh", &OutletSearchWindow::cmdRefresh_Click},
        {"cmdCancel", "Cancel", &OutletSearchWindow::cmdCancel_Click}};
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

    // The designed look: bold controls and captions, blue box texts, dark blue captions;
    // the list in the plain font.
    QFont bold = font();
    bold.setBold(true);
    for (QGroupBox* frame : {searchFrame_, gridFrame_, buttonFrame_})
        frame->setFont(bold);
    QFont plain = grid_->font();
    plain.setBold(false);
    grid_->setFont(plain);
    for (QLineEdit* box : boxes_)
        if (box) {
            QPalette pal = box->palette();
            pal.setColor(QPalette::Text, QColor(0, 0, 255));
            box->setPalette(pal);
        }
    setStyleSheet(QStringLiteral("QGroupBox::title { color: rgb(0, 0, 192); }"));

    GridMenu::attach(context, *this, *grid_);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) {
        if (row < grid_->fixedRows() || col != kNotesCol)
            return;
        try {
            Commands::run(CommandId::OpenNotesEditor, QStringLiteral("1"));
        } catch (const AppError& e) {
            reportError(e, QStringLiteral("fg1_DblClick"));
        }
    });
    connect(grid_, &FlexGrid::beforeMoveColumn, this, [this](int col, int* position) {
        // "Market" stays where it is.
        if (col == kMarketCol)
            *position = grid_->colPosition(col);
    });
    connect(grid_, &FlexGrid::afterMoveColumn, this, [this] { sortAfterMove(); });
}

OutletSearchWindow::~OutletSearchWindow() = default;

void OutletSearchWindow::buildSearchFrame(QGroupBox* frame) {
    auto* layout = new QGridLayout(frame);
    optionGroup_ = new QButtonGroup(this);
    const QList<OptionRow>& rows = optionRows();
    for (int i = 0; i < rows.size(); ++i) {
        const OptionRow& row = rows[i];
        auto* option = named(new QRadioButton(QString::fromLatin1(row.caption), frame), row.control);
        if (*row.tip)
            option->setToolTip(QString::fromLatin1(row.tip));
        optionGroup_->addButton(option, i);
        options_ << option;
        QLineEdit* box = row.box ? named(new QLineEdit(frame), row.box) : nullptr;
        boxes_ << box;
        connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && !choosing_)
                optionChosen(Option(i));
        });
        if (box)
            box->installEventFilter(this);
    }
    // Options and boxes in the designed places: four rows, then the letters, then the
    // full list beside the search by the last column.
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
    connect(boxes_[District], &QLineEdit::textEdited, this, [this] {
        if (chosenOption() != District)
            options_[District]->setChecked(true);
    });

    auto* lastFrame = named(new QGroupBox(QStringLiteral("Show Last Column By"), frame), "Frame4");
    auto* lastLayout = new QVBoxLayout(lastFrame);
    lastColumnGroup_ = new QButtonGroup(this);
    int i = 0;
    for (const LastColumn& column : kLastColumns) {
        auto* option = named(new QRadioButton(QString::fromLatin1(column.caption), lastFrame), column.control);
        lastColumnGroup_->addButton(option, i++);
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
    layout->setColumnStretch(1, 1);
}

void OutletSearchWindow::Form_Load() {
    frame_.setToolButtonsEnabled(1, 20, true);
    frame_.setMenuEnabled(MainFrame::MenuItem::Edit, true);
    choose(EstID);
    optionChosen(EstID);
    grid_->setEnabled(false);
    grid_->hide();
}

OutletSearchWindow::Option OutletSearchWindow::chosenOption() const {
    const int id = optionGroup_->checkedId();
    return id < 0 ? EstID : Option(id);
}

int OutletSearchWindow::chosenLastColumn() const { return std::max(0, lastColumnGroup_->checkedId()); }

void OutletSearchWindow::choose(Option option) {
    choosing_ = true;
    options_[option]->setChecked(true);
    choosing_ = false;
}

void OutletSearchWindow::optionChosen(Option option) {
    if (option == Listall) {
        optListall_Click();
        return;
    }
    if (option == Aph) {
        // As a click on "A - B": the names beginning with A or B at once.
        letterChosen(1);
        letters_->setEnabled(true);
    } else {
        letters_->reset();
        letters_->setEnabled(false);
    }
    for (const Option cleared : optionRows()[option].clears)
        boxes_[cleared]->clear();
    if (option != Aph)
        boxes_[option]->setFocus();
}

void OutletSearchWindow::letterChosen(int index) {
    letters_->choose(index);
    SearchByLetterRange(index, *boxes_[Aph], [this] { cmdGo_Click(); });
}

bool OutletSearchWindow::eventFilter(QObject* watched, QEvent* event) {
    const int option = boxes_.indexOf(qobject_cast<QLineEdit*>(watched));
    if (option >= 0 && !isBusy()) {
        // A click in a box chooses its option.
        if (event->type() == QEvent::MouseButtonPress && chosenOption() != option)
            options_[option]->setChecked(true);
        // Enter alone searches; the box of initials waits for "Go".
        if (event->type() == QEvent::KeyPress && option != Aph) {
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

void OutletSearchWindow::busyChanged(bool busy) {
    // While the engine works nothing else starts; the box being typed in keeps the focus.
    QWidget* focused = QApplication::focusWidget();
    if (busy)
        focusBeforeBusy_ = focused && isAncestorOf(focused) ? focused : nullptr;
    for (QWidget* w : {static_cast<QWidget*>(searchFrame_), static_cast<QWidget*>(buttonFrame_)})
        w->setEnabled(!busy);
    if (!busy && focusBeforeBusy_)
        focusBeforeBusy_->setFocus();
}

void OutletSearchWindow::cmdGo_Click() {
    try {
        search();
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("cmdGo_Click"));
    }
}

void OutletSearchWindow::optListall_Click() {
    try {
        listAll();
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("optListall"));
    }
}

void OutletSearchWindow::cmdRefresh_Click() {
    if (chosenOption() == Listall)
        optListall_Click();
    else
        cmdGo_Click();
}

void OutletSearchWindow::refresh() {
    if (chosenOption() == Listall)
        listAll();
    else
        search();
}

void OutletSearchWindow::listAll() {
    letters_->reset();
    letters_->setEnabled(false);
    for (QLineEdit* box : boxes_)
        if (box)
            box->clear();
    choose(Listall);
    options_[Listall]->setFocus();
    search();
}

void OutletSearchWindow::resetGrid() {
    grid_->setUpdatesEnabled(false);
    grid_->setEnabled(true);
    grid_->show();
    grid_->clearGrid();
    grid_->setRows(1);
    grid_->setCols(6);
    grid_->setFixedRows(1);
    grid_->setFixedCols(0);
    for (int c = kIdCol; c <= kNotesCol; ++c)
        grid_->setColAlignment(c, FlexGrid::LeftCenter);
    const QStringList headings = {QStringLiteral("Outlet ID"), QStringLiteral("Outlet Name"), QStringLiteral("Notes"),
                                  QStringLiteral("Market"),
                                  QString::fromLatin1(kLastColumns[chosenLastColumn()].heading)};
    for (int c = 0; c < headings.size(); ++c)
        grid_->setValue(0, c, headings[c]);
    grid_->setRangeBold(0, kIdCol, 0, kLastCol, true);
    grid_->setRangeAlignment(0, kIdCol, 0, kLastCol, FlexGrid::CenterCenter);
    grid_->setColHidden(kSnCol, true);
    grid_->setColumnShares(kShares);
    grid_->setExtendLastCol(true);
    grid_->setEditable(false);
    grid_->setExplorerBar(false);
    grid_->setColumnMoving(false);
    grid_->setUserResizing(true);
}

void OutletSearchWindow::search() {
    const BusyScope busy(*this);
    const WaitCursor wait;
    resetGrid();
    const Option option = chosenOption();
    const OptionRow& row = optionRows()[option];
    const QString typed = boxes_[option] ? boxes_[option]->text() : QStringLiteral("none");
    const QString key = typed.trimmed();
    if (row.refusesEmptyOnly ? typed.isEmpty() : key.isEmpty()) {
        grid_->setUpdatesEnabled(true);
        UserPrompts::inform(QStringLiteral("Please input the key word for search."));
        return;
    }
    const int type = row.searchType ? row.searchType : kLastColumns[chosenLastColumn()].searchType;
    found_ = ZOREngine(context()).GetEst(type, key);
    if (found_.isEmpty()) {
        grid_->setEnabled(false);
        grid_->hide();
        grid_->setUpdatesEnabled(true);
        return;
    }
    const int outlets = found_.rowCount() - 1;
    if (outlets <= 0) {
        gridFrame_->setTitle(QStringLiteral("No record has been found."));
        grid_->setUpdatesEnabled(true);
        return;
    }
    fillGrid(found_);
    grid_->setUpdatesEnabled(true);
    grid_->setExplorerBar(true);
    grid_->setColumnMoving(true);
    gridFrame_->setTitle(QStringLiteral("Outlet Information - ") + QStringLiteral("total ") + QString::number(outlets) +
                         QStringLiteral(" records. (right click for editting)"));
}

void OutletSearchWindow::fillGrid(const QueryResult& found) {
    const int outlets = found.rowCount() - 1;
    const int lastField = kLastColumns[chosenLastColumn()].field;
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
        if (gridRow % 2 == 1)
            grid_->setRangeBackColor(gridRow, kIdCol, gridRow, kLastCol, kOddRows);
        const QVariant status = found.at(Field::EstStatus, r);
        if (!status.isNull() && wholeNumber(status) != kReporting)
            grid_->setRangeForeColor(gridRow, kIdCol, gridRow, kLastCol, kNotReporting);
    }
}

void OutletSearchWindow::sortAfterMove() {
    QList<int> byPosition;
    for (int p = 0; p < grid_->cols(); ++p)
        byPosition << grid_->colAtPosition(p);
    grid_->sortRowsBy(byPosition, Qt::AscendingOrder);
}

void OutletSearchWindow::cmdEdit_Click() {
    // The outlet of the selected row, whatever the order or the boxes now say.
    const int row = grid_->currentRow();
    if (found_.isEmpty() || row < grid_->fixedRows())
        return;
    const std::optional<int> estSN = wholeNumber(grid_->text(row, kSnCol));
    if (!estSN)
        return;
    try {
        Commands::run(CommandId::LoadOutlet, QString::number(*estSN));
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("cmdEdit_Click"));
    }
}

void OutletSearchWindow::cmdAddNew_Click() {
    try {
        Commands::run(CommandId::NewOutlet);
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("cmdAddNew_Click"));
    }
}

void OutletSearchWindow::cmdDelete_Click() { deleteSelectedOutlet(true); }

void OutletSearchWindow::deleteFromGridMenu() { deleteSelectedOutlet(false); }

void OutletSearchWindow::deleteSelectedOutlet(bool listAllAfter) {
    const int row = grid_->currentRow();
    if (row < grid_->fixedRows() || grid_->isHidden()) {
        UserPrompts::inform(QStringLiteral("Please select the outlet that you want to delete."));
        return;
    }
    const QString id = grid_->text(row, kIdCol);
    const QString name = grid_->text(row, kNameCol);
    const QMessageBox::StandardButton answer = UserPrompts::show(
        {QMessageBox::NoIcon,
         {},
         QStringLiteral("The Outlet ID ") + id + QStringLiteral(" will be deleted from the database! ") +
             QStringLiteral("\nDo you want to continue?"),
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
         QMessageBox::No});
    if (answer == QMessageBox::Yes) {
        bool deleted = false;
        try {
            const BusyScope busy(*this);
            deleted = ZOREngine(context()).DelEst(grid_->text(row, kSnCol));
        } catch (const AppError&) {
        }
        if (!deleted) {
            UserPrompts::inform(QStringLiteral("Error: Outlet ") + name + QStringLiteral(" is not deleted!"));
            return;
        }
        gridFrame_->setTitle(QStringLiteral("Outlet ID: ") + id +
                             QStringLiteral(" has been deleted from the database!"));
        cmdRefresh_Click();
        if (listAllAfter)
            optListall_Click();
    }
    selectRow(row);
}

void OutletSearchWindow::selectRow(int row) {
    if (row < grid_->fixedRows() || row >= grid_->rows())
        return;
    grid_->setCurrentCell(row, kIdCol);
    grid_->scrollToItem(grid_->item(std::min(row + 4, grid_->rows() - 1), kIdCol));
    grid_->setFocus();
}

void OutletSearchWindow::cloneFromGridMenu() {
    try {
        const int row = grid_->currentRow();
        const int estSN =
            requireWholeNumber(row < 0 ? QString() : grid_->text(row, kSnCol), QStringLiteral("outlet serial number"));
        if (estSN == 0)
            return;
        {
            const BusyScope busy(*this);
            if (!ZOREngine(context()).CloneEst(estSN))
                return;
        }
        refresh();
        // The copy is the newest outlet, last in the list; the original is found by its
        // serial number, wherever the list now shows it.
        const QString original = QString::number(estSN);
        for (int r = grid_->fixedRows(); r < grid_->rows(); ++r)
            if (r == grid_->rows() - 1 || grid_->text(r, kSnCol) == original) {
                grid_->setRangeForeColor(r, kIdCol, r, kLastCol, kClonedText);
                grid_->setRangeBackColor(r, kIdCol, r, kLastCol, kClonedBack);
            }
    } catch (const AppError& e) {
        ErrorReporter::ShowAppError(e.number(), QStringLiteral("mnuClone, frmMenu"), e.description());
    }
}

NoteTarget OutletSearchWindow::noteTarget(int) const {
    const int row = grid_->currentRow();
    if (row < grid_->fixedRows() || row >= grid_->rows() || grid_->isHidden())
        return {};
    return {grid_->text(row, kSnCol), grid_->text(row, kIdCol), {}, {}};
}

void OutletSearchWindow::cmdCancel_Click() { closeWindow(); }
