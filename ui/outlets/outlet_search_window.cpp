#include "ui/outlets/outlet_search_window.h"

#include "platform/core/app_error.h"
#include "platform/ui/flex_grid.h"
#include "shell/after_event.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/window_sizes.h"
#include "ui/shared/grid_menu.h"
#include "ui/shared/letter_labels.h"
#include "ui/shared/outlet_search_options.h"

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
constexpr int kRowHeight = 20;  // 300 twips
using O = OutletSearchOption;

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
    connect(grid_, &FlexGrid::cellDoubleClicked, this, [this](int row, int col) {
        if (row < grid_->fixedRows() || col != kNotesCol)
            return;
        // The editor's refresh afterwards fills the grid again: not inside its own click.
        AfterEvent::run(this, [this] {
            try {
                Commands::run(CommandId::OpenNotesEditor, QStringLiteral("1"));
            } catch (const AppError& e) {
                reportError(e, QStringLiteral("fg1_DblClick"));
            }
        });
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
    const QList<OutletSearchOption>& rows = OutletSearchOptions();
    for (int i = 0; i < rows.size(); ++i) {
        const OutletSearchOption& row = rows[i];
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
    for (int i = O::EstID; i <= O::Aph; ++i) {
        layout->addWidget(options_[i], i, 0);
        layout->addWidget(boxes_[i], i, 1, 1, 2);
    }
    letters_ = new LetterLabels(frame);
    layout->addWidget(letters_, 4, 0, 1, 4);
    layout->addWidget(options_[O::Listall], 5, 0);
    auto* districtRow = new QHBoxLayout;
    districtRow->addWidget(options_[O::District]);
    districtRow->addWidget(boxes_[O::District]);
    layout->addLayout(districtRow, 5, 1, 1, 3);
    connect(letters_, &LetterLabels::clicked, this, [this](int index) {
        if (!isBusy())
            letterChosen(index);
    });
    connect(boxes_[O::District], &QLineEdit::textEdited, this, [this] {
        if (chosenOption() != O::District)
            options_[O::District]->setChecked(true);
    });

    auto* lastFrame = named(new QGroupBox(QStringLiteral("Show Last Column By"), frame), "Frame4");
    auto* lastLayout = new QVBoxLayout(lastFrame);
    lastColumnGroup_ = new QButtonGroup(this);
    int i = 0;
    for (const OutletLastColumn& column : OutletLastColumns()) {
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
    choose(O::EstID);
    optionChosen(O::EstID);
    grid_->setEnabled(false);
    grid_->hide();
}

OutletSearchWindow::Option OutletSearchWindow::chosenOption() const {
    const int id = optionGroup_->checkedId();
    return id < 0 ? O::EstID : Option(id);
}

int OutletSearchWindow::chosenLastColumn() const { return std::max(0, lastColumnGroup_->checkedId()); }

void OutletSearchWindow::choose(Option option) {
    choosing_ = true;
    options_[option]->setChecked(true);
    choosing_ = false;
}

void OutletSearchWindow::optionChosen(Option option) {
    if (option == O::Listall) {
        optListall_Click();
        return;
    }
    if (option == O::Aph) {
        // As a click on "A - B": the names beginning with A or B at once.
        letterChosen(1);
        letters_->setEnabled(true);
    } else {
        letters_->reset();
        letters_->setEnabled(false);
    }
    for (const Option cleared : OutletSearchOptions()[option].clears)
        boxes_[cleared]->clear();
    if (option != O::Aph)
        boxes_[option]->setFocus();
}

void OutletSearchWindow::letterChosen(int index) {
    letters_->choose(index);
    SearchByLetterRange(index, *boxes_[O::Aph], [this] { cmdGo_Click(); });
}

bool OutletSearchWindow::eventFilter(QObject* watched, QEvent* event) {
    const int option = boxes_.indexOf(qobject_cast<QLineEdit*>(watched));
    if (option >= 0 && !isBusy()) {
        // A click in a box chooses its option.
        if (event->type() == QEvent::MouseButtonPress && chosenOption() != option)
            options_[option]->setChecked(true);
        // Enter alone searches; the box of initials waits for "Go".
        if (event->type() == QEvent::KeyPress && option != O::Aph) {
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

void OutletSearchWindow::cmdCancel_Click() { closeWindow(); }
