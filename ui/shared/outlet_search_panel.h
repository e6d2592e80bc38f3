#pragma once

#include "engine/store/outlet_found.h"
#include "ui/shared/outlet_search_options.h"

#include <QGroupBox>
#include <QList>
#include <functional>
#include <optional>

class FlexGrid;
class LetterLabels;
class QButtonGroup;
class QLayout;
class QLineEdit;
class QRadioButton;
class ChildWindow;
class QueryResult;
struct EngineContext;

// The columns of an outlet list, wherever the user moves them.
namespace OutletListCol {
enum : int { Id = 0, Name, Notes, Market, Last, Sn, Count };
}

// The search frame ("Frame1") of the windows that find outlets: the search options with
// their boxes, the thirteen initials, the choice of the last column and "Go". The user
// asks for a search with "Go", Enter in a box (not in the box of initials), a click on
// an initials label or on another last column; the window runs it with find().
class OutletSearchPanel : public QGroupBox {
    Q_OBJECT
public:
    using Option = OutletSearchOption::Id;

    // What differs between the windows: the frame's caption, the options, whether a
    // click in the box of initials chooses its option, and whether typing in the
    // last-column box does.
    struct Manners {
        QString title;
        const QList<OutletSearchOption>& options;
        bool initialsBoxChooses;
        bool typingChoosesLastColumnSearch;
    };

    OutletSearchPanel(const Manners& manners, QWidget* parent);

    // The chosen option; -1 while none is.
    int chosenOption() const;
    const OutletLastColumn& lastColumn() const;
    QRadioButton* option(Option option) const { return options_[option]; }
    // The box of an option; null for the full list.
    QLineEdit* box(Option option) const { return boxes_[option]; }
    const QList<QLineEdit*>& boxes() const { return boxes_; }
    LetterLabels* letters() const { return letters_; }
    // Puts a window's own controls under "Go".
    void addBesideBoxes(QLayout* layout);

    // Makes an option the chosen one without its handling.
    void choose(Option option);
    // The handling of an option the user chose: the initials ("Search Alphabetically"
    // picks "A - B" and asks for its search), the boxes it clears and disables, the
    // focus in its box. The full list is the window's.
    void optionChosen(Option option);
    // Clears the boxes the option's row names.
    void clearBoxesOf(Option option);

    // The outlets of the chosen option's search; Empty when it found none. Nothing, after
    // telling the user, when the key is refused.
    std::optional<QueryResult> find(EngineContext& context) const;

signals:
    void searchAsked();
    // The user chose an option (not while one is chosen through choose()).
    void optionPicked(Option option);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void letterChosen(int index);

    const QList<OutletSearchOption>& rows_;
    bool initialsBoxChooses_;
    QList<QRadioButton*> options_;  // by Option
    QList<QLineEdit*> boxes_;       // by Option, null for the full list
    QButtonGroup* optionGroup_;
    QButtonGroup* lastColumnGroup_;
    LetterLabels* letters_;
    bool choosing_ = false;
};

// How an outlet list marks its rows: the shaded rows (odd or even) and the last column
// shaded, check boxes in the ID column, and whether an empty status counts as reporting.
struct OutletListLook {
    int shadedRemainder;
    int lastShadedCol;
    bool ticks;
    bool emptyStatusReports;
};

// The grid as an empty outlet list: one heading row with the last column's heading, the
// serial number column hidden, no editing.
void ResetOutletList(FlexGrid& grid, const OutletLastColumn& last);
// The rows of the outlets, with their note pictures, shading and the grey text of the
// outlets that do not report.
void FillOutletList(FlexGrid& grid, const QList<OutletFound>& outlets, const OutletLastColumn& last,
                    const OutletListLook& look);
// The search result without the row of the outlet estSN (a deleted one); its spare row
// stays.
QueryResult WithoutOutlet(const QueryResult& found, int estSN);

// The body of a window listing outlets, top to bottom: its search frame, the list frame
// ("Frame2") with the grid ("fg1", whole rows selected), and the button frame ("Frame3")
// with its buttons, whose commands run unless the window is busy.
struct OutletListButton {
    const char* control;
    const char* caption;
    std::function<void()> command;
};
struct OutletListFrames {
    QGroupBox* gridFrame;
    FlexGrid* grid;
    QGroupBox* buttonFrame;
};
OutletListFrames LayOutOutletList(ChildWindow& window, OutletSearchPanel* searchFrame,
                                  const QList<OutletListButton>& buttons);
