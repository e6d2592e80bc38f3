/*
 * Builds the outlet search window and connects its search panel, buttons, grid and the notice of a
 * deleted outlet to its methods. open passes showSingle one function that creates the window and
 * one that runs Form_Load, which starts it on the search by ID with the grid hidden. Picking an
 * option either prepares the panel or, for the full list, searches at once. While a command works,
 * busyChanged locks the panel and the buttons.
 */
#include "ui/outlets/outlet_search_window.h"

#include "platform/core/app_error.h"
#include "platform/ui/flex_grid.h"
#include "shell/after_event.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/database_changes.h"
#include "shell/window_sizes.h"
#include "ui/shared/grid_menu.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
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
    // Qt destroys the window when it closes, so a pointer to it must not be kept beyond that.
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(kStandardWidth, kStandardHeight);

    searchFrame_ =
        new OutletSearchPanel({QStringLiteral("Search for Outlet"), OutletSearchOptions(), true, true}, this);
    // A search asked for while another command works is dropped; it would use the same grid and
    // the same stored result.
    connect(searchFrame_, &OutletSearchPanel::searchAsked, this, [this] {
        if (!isBusy())
            cmdGo_Click();
    });
    connect(searchFrame_, &OutletSearchPanel::optionPicked, this, &OutletSearchWindow::optionChosen);
    // An outlet deleted from another window leaves the list.
    connect(&DatabaseChanges::instance(), &DatabaseChanges::outletDeleted, this,
            [this](int estSN) { dropOutlet(estSN); });

    // The layout creates the grid and its frames, so the members are set from its answer before
    // the fonts and connections below can use them.
    const OutletListFrames frames = LayOutOutletList(*this, searchFrame_,
                                                     {{"cmdEdit", "&Edit", [this] { cmdEdit_Click(); }},
                                                      {"cmdAddNew", "Add New", [this] { cmdAddNew_Click(); }},
                                                      {"cmdDelete", "&Delete", [this] { cmdDelete_Click(); }},
                                                      {"cmdRefresh", "&Refresh", [this] { cmdRefresh_Click(); }},
                                                      {"cmdCancel", "Cancel", [this] { cmdCancel_Click(); }}});
    gridFrame_ = frames.gridFrame;
    grid_ = frames.grid;
    buttonFrame_ = frames.buttonFrame;
    grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);

    // The designed look: bold controls and captions, blue box texts, dark blue captions;
    // the list in the plain font.
    QFont bold = font();
    bold.setBold(true);
    for (QGroupBox* frame : {static_cast<QGroupBox*>(searchFrame_), gridFrame_, buttonFrame_})
        frame->setFont(bold);
    // Set after the frames' fonts: a Qt widget takes over its parent's font until it is given its
    // own, so without this the list could turn bold with its frame.
    QFont plain = grid_->font();
    plain.setBold(false);
    grid_->setFont(plain);
    // The list of boxes can hold null entries, which must be passed over.
    for (QLineEdit* box : searchFrame_->boxes())
        if (box) {
            QPalette pal = box->palette();
            pal.setColor(QPalette::Text, QColor(0, 0, 255));
            box->setPalette(pal);
        }
    setStyleSheet(QStringLiteral("QGroupBox::title { color: rgb(0, 0, 192); }"));

    GridMenu::attach(context, *this, *grid_);
    // Only a double click on the notes of an outlet row opens the editor; the heading and the
    // other columns do nothing.
    connect(grid_, &FlexGrid::cellDoubleClicked, this, [this](int row, int col) {
        if (row < grid_->fixedRows() || col != OutletListCol::Notes)
            return;
        // The editor's refresh afterwards fills the grid again: not inside its own click.
        AfterEvent::run(this, [this] {
            // The try belongs inside the deferred function. It runs after the click handler has
            // returned, so a try around AfterEvent::run would not catch its errors.
            try {
                Commands::run(CommandId::OpenNotesEditor, NoteKind::Outlet);
            } catch (const AppError& e) {
                reportError(e, QStringLiteral("fg1_DblClick"));
            }
        });
    });
    // The handler can change the target through the pointer: writing the column's present position
    // there turns the move into none.
    connect(grid_, &FlexGrid::beforeMoveColumn, this, [this](int col, int* position) {
        // "Market" stays where it is.
        if (col == OutletListCol::Market)
            *position = grid_->colPosition(col);
    });
    // Moving a column also changes the sort order, since sortAfterMove takes its keys from the
    // column positions.
    connect(grid_, &FlexGrid::afterMoveColumn, this, [this] { sortAfterMove(); });
}

OutletSearchWindow::~OutletSearchWindow() = default;

void OutletSearchWindow::Form_Load() {
    frame_.setToolButtonsEnabled(1, 20, true);
    frame_.setMenuEnabled(MainFrame::MenuItem::Edit, true);
    searchFrame_->choose(O::EstID);
    // Called directly, so that the panel is prepared for the first option whether or not choose
    // reports its change.
    optionChosen(O::EstID);
    grid_->setEnabled(false);
    grid_->hide();
}

// A negative id means that no option is chosen, and the search by ID then applies.
OutletSearchWindow::Option OutletSearchWindow::chosenOption() const {
    const int id = searchFrame_->chosenOption();
    return id < 0 ? O::EstID : Option(id);
}

// The full list needs no search text and is read at once; the other options only prepare the panel
// and wait for the user to start the search.
void OutletSearchWindow::optionChosen(Option option) {
    if (option == O::Listall)
        optListall_Click();
    else
        searchFrame_->optionChosen(option);
}

void OutletSearchWindow::busyChanged(bool busy) {
    // While the engine works nothing else starts; the box being typed in takes the focus
    // back afterwards (ChildWindow::BusyScope).
    for (QWidget* w : {static_cast<QWidget*>(searchFrame_), static_cast<QWidget*>(buttonFrame_)})
        w->setEnabled(!busy);
}

void OutletSearchWindow::cmdCancel_Click() { closeWindow(); }
