/*
 * Builds the search frame and the list body shared by the windows that find outlets. The frame's
 * controls only emit signals: the owning window is left to call optionChosen() after optionPicked
 * and find() after searchAsked, then ResetOutletList before FillOutletList to show what was found.
 * One index ties the frame together, since button ids, options_, boxes_ and the option rows all
 * follow OutletSearchOption::Id. choosing_ silences the toggles made by choose() and by the
 * constructor, so that these start neither a search nor an option's handling.
 */
#include "ui/shared/outlet_search_panel.h"

#include "engine/store/cell_value.h"
#include "engine/store/engine_part.h"
#include "engine/store/outlet_search.h"
#include "platform/ui/flex_grid.h"
#include "shell/user_prompts.h"
#include "ui/shared/child_window.h"
#include "ui/shared/letter_labels.h"
#include "ui/shared/named_widget.h"
#include "ui/shared/note_pictures.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using O = OutletSearchOption;

// One share for each column in the order of OutletListCol; the last, zero, belongs to the hidden
// serial number.
const QList<double> kListShares = {0.11, 0.52, 0.08, 0.11, 0.11, 0.0};
const QColor kShadedRow(240, 240, 240);
const QColor kNotReportingText(128, 128, 128);
constexpr int kReportingStatus = 5;  // "Initiated and reported"
// At 96 pixels to the inch a pixel is 15 twips, so 300 twips give 20.
constexpr int kListRowHeight = 20;   // 300 twips

}  // namespace

// rows_ is a reference, so the option list must outlive the panel, as the static tables do.
OutletSearchPanel::OutletSearchPanel(const Manners& manners, QWidget* parent)
    : QGroupBox(manners.title, parent), rows_(manners.options), initialsBoxChooses_(manners.initialsBoxChooses) {
    setObjectName(QStringLiteral("Frame1"));
    auto* layout = new QGridLayout(this);
    optionGroup_ = new QButtonGroup(this);
    for (int i = 0; i < rows_.size(); ++i) {
        const OutletSearchOption& row = rows_[i];
        auto* option = named(new QRadioButton(QString::fromLatin1(row.caption), this), row.control);
        if (*row.tip)
            option->setToolTip(QString::fromLatin1(row.tip));
        // The id is the row's index, which lets checkedId() serve directly as the chosen option.
        optionGroup_->addButton(option, i);
        options_ << option;
        QLineEdit* box = row.box ? named(new QLineEdit(this), row.box) : nullptr;
        boxes_ << box;
        // toggled also fires for the button that loses its check; testing on leaves one signal for
        // each change of option.
        connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && !choosing_)
                emit optionPicked(Option(i));
        });
        if (box)
            box->installEventFilter(this);
    }
    // Options and boxes in the designed places: four rows, then the initials, then the
    // full list beside the search by the last column.
    for (int i = O::EstID; i <= O::Aph; ++i) {
        layout->addWidget(options_[i], i, 0);
        layout->addWidget(boxes_[i], i, 1, 1, 2);
    }
    letters_ = new LetterLabels(this);
    layout->addWidget(letters_, 4, 0, 1, 4);
    layout->addWidget(options_[O::Listall], 5, 0);
    auto* districtRow = new QHBoxLayout;
    districtRow->addWidget(options_[O::District]);
    districtRow->addWidget(boxes_[O::District]);
    layout->addLayout(districtRow, 5, 1, 1, 3);
    connect(letters_, &LetterLabels::clicked, this, &OutletSearchPanel::letterChosen);
    // textEdited comes only from the user's typing, so clearing the box in code does not choose
    // this option.
    if (manners.typingChoosesLastColumnSearch)
        connect(boxes_[O::District], &QLineEdit::textEdited, this, [this] {
            if (chosenOption() != O::District)
                options_[O::District]->setChecked(true);
        });

    auto* lastFrame = named(new QGroupBox(QStringLiteral("Show Last Column By"), this), "Frame4");
    auto* lastLayout = new QVBoxLayout(lastFrame);
    lastColumnGroup_ = new QButtonGroup(this);
    QList<QRadioButton*> lastColumns;
    for (const OutletLastColumn& column : OutletLastColumns()) {
        auto* option = named(new QRadioButton(QString::fromLatin1(column.caption), lastFrame), column.control);
        lastColumnGroup_->addButton(option, int(lastColumns.size()));
        lastLayout->addWidget(option);
        lastColumns << option;
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on && !choosing_)
                emit searchAsked();
        });
    }
    // Without the flag, checking the default column would ask for a search while the frame is
    // still being built.
    choosing_ = true;
    lastColumns[0]->setChecked(true);
    choosing_ = false;
    layout->addWidget(lastFrame, 0, 3, 4, 1);

    auto* go = named(new QPushButton(QStringLiteral("&Go"), this), "cmdGo");
    layout->addWidget(go, 1, 4);
    connect(go, &QPushButton::clicked, this, &OutletSearchPanel::searchAsked);
    layout->setColumnStretch(1, 1);
}

void OutletSearchPanel::addBesideBoxes(QLayout* layout) {
    // Row 3 of column 4 lies below "Go", which is in row 1. The cast relies on the grid layout set
    // in the constructor.
    static_cast<QGridLayout*>(this->layout())->addLayout(layout, 3, 4);
}

int OutletSearchPanel::chosenOption() const { return optionGroup_->checkedId(); }

const OutletLastColumn& OutletSearchPanel::lastColumn() const {
    // checkedId() is -1 when no button is checked; the first column then stands in.
    return OutletLastColumns()[std::max(0, lastColumnGroup_->checkedId())];
}

void OutletSearchPanel::choose(Option option) {
    choosing_ = true;
    options_[option]->setChecked(true);
    choosing_ = false;
}

// The option must already be checked when this runs, because the search asked for by the initials
// reads the chosen option in find().
void OutletSearchPanel::optionChosen(Option option) {
    if (option == O::Aph) {
        // As a click on "A - B": the names beginning with A or B at once.
        letterChosen(1);
        letters_->setEnabled(true);
    } else {
        letters_->reset();
        letters_->setEnabled(false);
    }
    // Boxes are cleared before the focus moves. A box disabled by an earlier choice stays so until
    // its own option is chosen, for only that box is enabled below.
    clearBoxesOf(option);
    for (const Option disabled : rows_[option].disables)
        boxes_[disabled]->setEnabled(false);
    if (boxes_[option] && option != O::Aph) {
        boxes_[option]->setEnabled(true);
        boxes_[option]->setFocus();
    }
}

void OutletSearchPanel::clearBoxesOf(Option option) {
    // The full list has no box, so no row may name it among the boxes to clear or disable; a null
    // pointer would be used here.
    for (const Option cleared : rows_[option].clears)
        boxes_[cleared]->clear();
}

// Both a click on a label and the choice of the alphabetical option end here, so the marked label
// and the search stay in step.
void OutletSearchPanel::letterChosen(int index) {
    letters_->choose(index);
    SearchByLetterRange(index, *boxes_[O::Aph], [this] { emit searchAsked(); });
}

// An option must be chosen first: -1 would index outside the rows and boxes.
std::optional<QueryResult> OutletSearchPanel::find(EngineContext& context) const {
    const int option = chosenOption();
    const OutletSearchOption& row = rows_[option];
    // The full list has no box; the word only gets it past the test for an empty key.
    const QString typed = boxes_[option] ? boxes_[option]->text() : QStringLiteral("none");
    const QString key = typed.trimmed();
    // Two blanks typed as an outlet ID pass, since the typed text is not empty, and the search
    // gets an empty key. The same blanks typed as initials are refused.
    if (row.refusesEmptyOnly ? typed.isEmpty() : key.isEmpty()) {
        UserPrompts::inform(QStringLiteral("Please input the key word for search."));
        return std::nullopt;
    }
    // With the search by last column chosen and "District" as the last column, 0 is replaced by
    // ByDistrict.
    const int type = row.searchType ? row.searchType : lastColumn().searchType;
    // Every outlet of a national register takes a while: read beside the event loop, it
    // stops when the progress window of the command is closed.
    if (type == OutletSearch::All)
        return EnginePart<OutletSearch>(context).everyOutletBeside();
    return EnginePart<OutletSearch>(context).GetEst(type, key);
}

bool OutletSearchPanel::eventFilter(QObject* watched, QEvent* event) {
    // While the window is busy the frame is disabled and no event reaches the boxes.
    const int option = boxes_.indexOf(qobject_cast<QLineEdit*>(watched));
    // Unless the window lets the initials box choose its option, that box behaves as a plain line
    // edit.
    if (option < 0 || (option == O::Aph && !initialsBoxChooses_))
        return QGroupBox::eventFilter(watched, event);
    // A click in a box chooses its option.
    if (event->type() == QEvent::MouseButtonPress && chosenOption() != option)
        options_[option]->setChecked(true);
    // Enter alone searches; the box of initials waits for "Go".
    if (event->type() == QEvent::KeyPress && option != O::Aph) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the number pad carries KeypadModifier, so that bit is masked out before the
        // test; Shift+Enter still fails it and goes on to the box.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            emit searchAsked();
            // Consuming the key keeps Enter from also reaching the box or a dialog's default
            // button.
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

// Can be called on a filled grid: the old rows go and only the heading row is left, which
// FillOutletList expects.
void ResetOutletList(FlexGrid& grid, const OutletLastColumn& last) {
    using namespace OutletListCol;
    grid.setEnabled(true);
    grid.show();
    grid.clearGrid();
    grid.setRows(1);
    grid.setCols(Count);
    grid.setFixedRows(1);
    grid.setFixedCols(0);
    const QStringList headings = {QStringLiteral("Outlet ID"), QStringLiteral("Outlet Name"), QStringLiteral("Notes"),
                                  QStringLiteral("Market"), QString::fromLatin1(last.heading)};
    // There are five headings for six columns; the hidden serial number gets none.
    for (int c = 0; c < headings.size(); ++c)
        grid.setValue(0, c, headings[c]);
    grid.setRangeBold(0, Id, 0, Last, true);
    grid.setRangeAlignment(0, Id, 0, Last, FlexGrid::CenterCenter);
    grid.setColHidden(Sn, true);
    grid.setColumnShares(kListShares);
    grid.setEditable(false);
}

void FillOutletList(FlexGrid& grid, const QList<OutletFound>& outlets, const OutletLastColumn& last,
                    const OutletListLook& look) {
    using namespace OutletListCol;
    QList<QVariantList> rows;
    rows.reserve(outlets.size());
    // The values must follow the order of OutletListCol. The notes cell stays empty because a
    // picture is set on it below, and the serial number goes last, into the hidden column.
    for (const OutletFound& outlet : outlets)
        rows.append({outlet.EstID.toString(), outlet.EstName.toString(), QString(), outlet.EstSICcode.toString(),
                     (outlet.*last.field).toString(), outlet.EstSN.toString()});
    grid.loadRows(rows);
    // Both pictures are made once and reused for every row, as the list can be very long.
    const QPixmap noNote = NotePicture(false);
    const QPixmap note = NotePicture(true);
    for (int r = 0; r < outlets.size(); ++r) {
        const OutletFound& outlet = outlets[r];
        // Row 0 is the heading, so the first outlet stands in row 1.
        const int gridRow = r + 1;
        grid.setCellPicture(gridRow, Notes, HasNote(outlet.EstNote) ? note : noNote, FlexGrid::CenterCenter);
        if (look.ticks)
            grid.setCellChecked(gridRow, Id, 2);
        // A remainder of 1 shades rows 1, 3 and 5; 0 shades rows 2, 4 and 6.
        if (gridRow % 2 == look.shadedRemainder)
            grid.setRangeBackColor(gridRow, Id, gridRow, look.lastShadedCol, kShadedRow);
        const QVariant& status = outlet.EstStatus;
        const bool unknown = status.isNull() || (look.emptyStatusReports && status.toString().isEmpty());
        // A status of 5 or an unknown one keeps the normal text colour, while a status of 3 turns
        // the row grey up to the last visible column.
        if (!unknown && wholeNumber(status) != kReportingStatus)
            grid.setRangeForeColor(gridRow, Id, gridRow, Last, kNotReportingText);
    }
}

// The window must not have a layout yet, since one is installed on it here. That layout also makes
// the search frame a child of the window, which then owns all three frames.
OutletListFrames LayOutOutletList(ChildWindow& window, OutletSearchPanel* searchFrame,
                                  const QList<OutletListButton>& buttons) {
    auto* gridFrame = named(new QGroupBox(&window), "Frame2");
    auto* grid = named(new FlexGrid(gridFrame), "fg1");
    grid->verticalHeader()->setDefaultSectionSize(kListRowHeight);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    (new QVBoxLayout(gridFrame))->addWidget(grid);

    auto* buttonFrame = named(new QGroupBox(&window), "Frame3");
    auto* row = new QHBoxLayout(buttonFrame);
    for (const OutletListButton& button : buttons) {
        auto* b = named(new QPushButton(QString::fromLatin1(button.caption), buttonFrame), button.control);
        row->addWidget(b);
        // The command is copied into the connection, so the button list may be a temporary. Busy
        // is tested at each click, not when the button is made.
        QObject::connect(b, &QPushButton::clicked, &window, [&window, command = button.command] {
            if (!window.isBusy())
                command();
        });
    }

    auto* outer = new QVBoxLayout(&window);
    outer->addWidget(searchFrame);
    // The stretch gives the grid all the spare height when the window grows.
    outer->addWidget(gridFrame, 1);
    outer->addWidget(buttonFrame);
    return {gridFrame, grid, buttonFrame};
}

// Builds a new result and leaves the one passed in as it was, so the caller must keep the returned
// value.
QueryResult WithoutOutlet(const QueryResult& found, int estSN) {
    if (found.isEmpty())
        return found;
    const int sn = found.fieldIndex(QStringLiteral("EstSN"));
    QueryResult kept(found.fieldNames(), 0);
    for (int r = 0; r < found.rowCount(); ++r) {
        // Every row with this serial number is left out, not just the first.
        if (wholeNumber(found.cell(r, sn)) == estSN)
            continue;
        kept.appendRow();
        // The target is the row just appended, as r runs ahead once a row is skipped: dropping 12
        // from 11, 12, 13 copies source row 2 to row 1.
        for (int f = 0; f < found.fieldCount(); ++f)
            kept.cell(kept.rowCount() - 1, f) = found.cell(r, f);
    }
    return kept;
}
