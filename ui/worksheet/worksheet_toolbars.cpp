// The worksheet window's standard and formatting toolbars, the font, size and zoom
// boxes, and the two operations that set the formatting controls from the selection.
#include "platform/core/app_error.h"
#include "platform/sheet/cell_value.h"
#include "platform/sheet/sheet_book.h"
#include "platform/sheet_view/sheet_widget.h"
#include "shell/wait_cursor.h"
#include "ui/worksheet/leading_number.h"
#include "ui/worksheet/tool_tip_window.h"
#include "ui/worksheet/worksheet_window.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QToolBar>
#include <functional>

namespace {

// Indexes of the formatting toolbar's buttons, which its handlers address by place.
enum FormatIndex { Bold = 3, Italics = 4, Underline = 5, Left = 8, Center = 9, Right = 10, Across = 11 };

// Runs a box's "Click" handling on Enter and when the box loses the focus (not to its
// own list); a chosen entry runs it through the box's activated signal.
class ClickOnEnterOrLeave : public QObject {
public:
    // The box is parent as well as target, so Qt deletes the filter with the box and the callers
    // can drop the pointer that new returns.
    ClickOnEnterOrLeave(QComboBox* box, std::function<void()> click)
        : QObject(box), box_(box), click_(std::move(click)) {
        box->installEventFilter(this);
        // The line edit is a child widget with events of its own and is watched too. It exists
        // only in an editable box, so setEditable(true) must have run before the filter is made,
        // as buildFormatToolbar does.
        if (box->lineEdit())
            box->lineEdit()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                click();
                // The key is consumed here, so neither the box nor its line edit acts on Enter a
                // second time.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut &&
                   static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
                   !box_->isAncestorOf(QApplication::focusWidget()) && QApplication::focusWidget() != box_) {
            // A move of the focus between the box and its own line edit is not a leave. When no
            // widget of the application has the focus, both tests on focusWidget() pass, and that
            // counts as a leave.
            click();
        }
        // The leave is passed on, because the widget must still handle its own loss of focus.
        return false;
    }

private:
    // The handling moves the focus to the sheet itself: that is no second leave.
    void click() {
        // Enter in the size box runs cboFontSize_Click, whose ss_->setFocus() sends a FocusOut
        // back through this filter before it returns. With running_ still true that nested call
        // ends here, and the selection is not formatted twice.
        if (running_)
            return;
        running_ = true;
        click_();
        running_ = false;
    }

    bool running_ = false;
    QComboBox* box_;
    std::function<void()> click_;
};

// A change of one part of a format.
template <class Set>
FormatChange Changed(Set set) {
    // The change starts out default-made and set fills in its one part. Since set runs before
    // Changed returns, the callers' lambdas may capture their locals by reference.
    FormatChange c;
    set(c);
    return c;
}

// With an icon the key becomes the action's text; without one the given text is the label the
// button shows. The key is stored as the object name, which is what standardButton searches for.
QAction* Button(QToolBar* bar, const QString& key, const QString& tip, const QIcon& icon, const QString& text = {}) {
    QAction* a = icon.isNull() ? bar->addAction(text) : bar->addAction(icon, key);
    a->setObjectName(key);
    a->setToolTip(tip);
    return a;
}

}  // namespace

void WorksheetWindow::buildStandardToolbar() {
    QStyle* s = style();
    struct Row {
        const char* key;
        const char* tip;
        QStyle::StandardPixmap icon;
    };
    // A null key marks a separator, and the icon beside it is not read. The other keys must match
    // the strings that tlbStandard_ButtonClick compares; Form_Load also looks up "Print" and
    // "Preview" by name and uses the result without a null test, so those two rows must stay.
    const Row rows[] = {
        {"New", "New", QStyle::SP_FileIcon},
        {"Open", "Open", QStyle::SP_DialogOpenButton},
        {"Save", "Save", QStyle::SP_DialogSaveButton},
        {nullptr, nullptr, QStyle::SP_CustomBase},
        {"Print", "Print", QStyle::SP_DriveFDIcon},
        {"Preview", "Print Preview", QStyle::SP_FileDialogContentsView},
        {nullptr, nullptr, QStyle::SP_CustomBase},
        {"Cut", "Cut", QStyle::SP_DialogDiscardButton},
        {"Copy", "Copy", QStyle::SP_FileLinkIcon},
        {"Paste", "Paste", QStyle::SP_DialogApplyButton},
        {"Painter", "Format Painter", QStyle::SP_DesktopIcon},
        {nullptr, nullptr, QStyle::SP_CustomBase},
        {"Sum", "Sum", QStyle::SP_FileDialogInfoView},
        {"SortA", "Sort Ascending", QStyle::SP_ArrowUp},
        {"SortD", "Sort Descending", QStyle::SP_ArrowDown},
        {nullptr, nullptr, QStyle::SP_CustomBase},
        {"exitbutton", "Return to Browser", QStyle::SP_DialogCloseButton},
    };
    tlbStandard_->setMovable(false);
    for (const Row& row : rows) {
        if (!row.key) {
            tlbStandard_->addSeparator();
            continue;
        }
        const QString key = QString::fromLatin1(row.key);
        QAction* a = Button(tlbStandard_, key, QString::fromLatin1(row.tip), s->standardIcon(row.icon));
        // The key is captured by value because the local string ends with this pass of the loop,
        // long before a click.
        connect(a, &QAction::triggered, this, [this, key] { tlbStandard_ButtonClick(key); });
    }
}

// The boxes are filled first, then the actions are added in row order, and the signals are
// connected last. The checkable buttons are reached by place in formatButtons_, so the list must
// be complete before they are set up.
void WorksheetWindow::buildFormatToolbar() {
    tlbFormat_->setMovable(false);
    cboFontName_->setObjectName(QStringLiteral("cboFontName"));
    cboFontSize_->setObjectName(QStringLiteral("cboFontSize"));
    cboZoom_->setObjectName(QStringLiteral("cboZoom"));
    for (QComboBox* box : {cboFontName_, cboFontSize_, cboZoom_}) {
        box->setEditable(true);
        // Text typed into a box is used but not added to its list, so the entries stay those put
        // in here.
        box->setInsertPolicy(QComboBox::NoInsert);
    }
    QStringList fonts = QFontDatabase::families();
    fonts.sort(Qt::CaseInsensitive);
    cboFontName_->addItems(fonts);
    // Adding items to an empty box selects the first one. The selection is taken off before the
    // text is set, since clearing it also clears the edit text. "Arial" is then plain text and
    // shows even when no such family is in the list.
    cboFontName_->setCurrentIndex(-1);
    cboFontName_->setEditText(QStringLiteral("Arial"));
    cboFontName_->setMinimumWidth(160);
    cboFontSize_->addItems({QStringLiteral("8"), QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("14"),
                            QStringLiteral("16"), QStringLiteral("18"), QStringLiteral("20"), QStringLiteral("24"),
                            QStringLiteral("36"), QStringLiteral("48"), QStringLiteral("72")});
    // Entries count from 0, so entry 1 is 10 points here and 100% in the zoom box below.
    cboFontSize_->setCurrentIndex(1);
    cboZoom_->addItems({QStringLiteral("200%"), QStringLiteral("100%"), QStringLiteral("75%"), QStringLiteral("50%"),
                        QStringLiteral("25%")});
    cboZoom_->setCurrentIndex(1);

    struct Row {
        const char* key;
        const char* tip;
        const char* text;
    };
    // Places 1 and 2 hold the font boxes, 18 the zoom box; "-" rows are separators.
    const Row rows[] = {
        {"FontName", "", ""},
        {"Fontsize", "", ""},
        {"Bold", "Bold", "B"},
        {"Italics", "Italics", "I"},
        {"Underline", "Underline", "U"},
        {"Color", "Text Color", "A"},
        {"-", "", ""},
        {"Left", "Left Justify", "Left"},
        {"Center", "Center Justify", "Center"},
        {"Right", "Right Justify", "Right"},
        {"Across", "Center Across Cells", "Across"},
        {"-", "", ""},
        {"Fixed", "Fixed and General", "0.0"},
        {"Currency", "Currency", "$"},
        {"Percent", "Percent", "%"},
        {"Fraction", "Fraction", "1/2"},
        {"Date_time", "Date/Time", "Date"},
        {"Zoom", "", ""},
    };
    for (const Row& row : rows) {
        const QString key = QString::fromLatin1(row.key);
        QAction* a = nullptr;
        if (key == QLatin1String("-"))
            a = tlbFormat_->addSeparator();
        else if (key == QLatin1String("FontName"))
            a = tlbFormat_->addWidget(cboFontName_);
        else if (key == QLatin1String("Fontsize"))
            a = tlbFormat_->addWidget(cboFontSize_);
        else if (key == QLatin1String("Zoom"))
            a = tlbFormat_->addWidget(cboZoom_);
        else {
            a = Button(tlbFormat_, key, QString::fromLatin1(row.tip), QIcon(), QString::fromLatin1(row.text));
            connect(a, &QAction::triggered, this, [this, key] { tlbFormat_ButtonClick(key); });
        }
        // Button has already named its own actions; this names the ones that addWidget made for
        // the three boxes. Separators stay without a name.
        if (key != QLatin1String("-"))
            a->setObjectName(key);
        // Separators and boxes are appended too, so a row's place in the table is its index.
        // "Bold" is the third row, is kept at formatButtons_[2] and has FormatIndex 3. A row added
        // or moved above "Across" shifts the places and needs the enum changed with it.
        formatButtons_ << a;
    }
    // A checkable action flips its own mark before triggered is emitted. The handlers therefore
    // set the mark outright from the format they applied and do not rely on the flip.
    for (int i : {Bold, Italics, Underline, Left, Center, Right, Across})
        formatButtons_[i - 1]->setCheckable(true);
    QFont f = formatButtons_[Bold - 1]->font();
    f.setBold(true);
    formatButtons_[Bold - 1]->setFont(f);
    f = formatButtons_[Italics - 1]->font();
    f.setItalic(true);
    formatButtons_[Italics - 1]->setFont(f);
    f = formatButtons_[Underline - 1]->font();
    f.setUnderline(true);
    formatButtons_[Underline - 1]->setFont(f);

    // Connected only now, so that putting "Arial" into the box above did not format any cells. The
    // font name alone follows each edit of the text; size and zoom wait for a chosen entry, Enter
    // or a leave, so the 1 of a half-typed 12 is not applied.
    connect(cboFontName_, &QComboBox::editTextChanged, this, [this] { cboFontName_Change(); });
    connect(cboFontName_, &QComboBox::activated, this, [this] { cboFontName_Click(); });
    connect(cboFontSize_, &QComboBox::activated, this, [this] { cboFontSize_Click(); });
    connect(cboZoom_, &QComboBox::activated, this, [this] { cboZoom_Click(); });
    new ClickOnEnterOrLeave(cboFontName_, [this] { cboFontName_Click(); });
    new ClickOnEnterOrLeave(cboFontSize_, [this] { cboFontSize_Click(); });
    new ClickOnEnterOrLeave(cboZoom_, [this] { cboZoom_Click(); });
}

// Gives the first action with that name, or null when there is none. The separators have no object
// name, so a real key cannot hit one.
QAction* WorksheetWindow::standardButton(const QString& key) const {
    for (QAction* a : tlbStandard_->actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

// The index counts from 1: 1 is the font name box, 18 the zoom box, and 7 and 12 give separators.
// Index 0 or 19 gives null.
QAction* WorksheetWindow::formatButton(int index) const {
    return index >= 1 && index <= formatButtons_.size() ? formatButtons_[index - 1] : nullptr;
}

void WorksheetWindow::formatSelection(const FormatChange& change) { book().formatSelection(change); }

void WorksheetWindow::tlbStandard_ButtonClick(const QString& key) {
    const WaitCursor wait;
    if (key == QLatin1String("New"))
        mnufilenew_Click();
    else if (key == QLatin1String("Open"))
        mnuFileOpen_Click();
    else if (key == QLatin1String("Save"))
        mnuFileSave_Click();
    else if (key == QLatin1String("Print"))
        print(false, QStringLiteral("tlbStandard_ButtonClick"));  // at once, without the print dialog
    else if (key == QLatin1String("Preview"))
        mnuFilePrintPreview_Click();
    else if (key == QLatin1String("Cut"))
        Cdrom_Cut();  // the toolbar's clipboard commands run no pass
    else if (key == QLatin1String("Copy"))
        Cdrom_Copy();
    else if (key == QLatin1String("Paste"))
        Cdrom_Paste();
    else if (key == QLatin1String("exitbutton"))
        mnuFileExit_Click();
    else if (key == QLatin1String("SortA") || key == QLatin1String("SortD"))
        sortButton(key == QLatin1String("SortA"));
    // "Painter" and "Sum" do nothing.
}

// Sorts the first rectangle of the selection by its first column, then runs the pass.
void WorksheetWindow::sortButton(bool ascending) {
    const CellRange r = book().firstRange();
    // The direction is passed as 1 for ascending and -1 for descending. A false answer means the
    // book refused, and the message then names the range that was tried.
    if (!book().sort(r.row1, r.col1, r.row2, r.col2, ascending ? 1 : -1))
        reportError(ErrorNumber::Refused, QStringLiteral("tlbStandard_ButtonClick"),
                    QStringLiteral("The selection %1 cannot be sorted: the sheet is protected or the range is too "
                                   "large.")
                        .arg(r.toString()));
    // The pass leaves the saved cell as the only one selected, so the active cell is saved just
    // before it. Otherwise the selection would jump to the cell an earlier edit command saved.
    savedRow_ = book().activeRow();
    savedCol_ = book().activeCol();
    ResetSheetFonts();
}

void WorksheetWindow::tlbFormat_ButtonClick(const QString& key) {
    {
        // The inner block ends the wait cursor before the focus moves back to the sheet.
        const WaitCursor wait;
        if (key == QLatin1String("Bold"))
            toggleStyle(Bold);
        else if (key == QLatin1String("Italics"))
            toggleStyle(Italics);
        else if (key == QLatin1String("Underline"))
            toggleStyle(Underline);
        else if (key == QLatin1String("Color"))
            colorButton();
        else if (key == QLatin1String("Left"))
            alignButton(Left, HAlign::Left);
        else if (key == QLatin1String("Center"))
            alignButton(Center, HAlign::Center);
        else if (key == QLatin1String("Right"))
            alignButton(Right, HAlign::Right);
        else if (key == QLatin1String("Across"))
            alignButton(Across, HAlign::CenterAcross);
        else if (key == QLatin1String("Percent"))
            formatSelection(Changed([&](FormatChange& c) { c.numberFormat = QStringLiteral("0%"); }));
        // "Fixed", "Currency", "Fraction" and "Date_time" only give the focus back.
    }
    ss_->setFocus();
}

// Turns one style of the selection over. If the selection reports bold, on becomes false, the
// change carries bold = false and the Bold button is released. An index other than Bold or Italics
// is taken as Underline, so callers must pass one of these three.
void WorksheetWindow::toggleStyle(int index) {
    const CellFormat now = book().selectionFormat();
    FormatChange change;
    bool on = false;
    if (index == Bold)
        change.bold = on = !now.bold;
    else if (index == Italics)
        change.italic = on = !now.italic;
    else
        change.underline = on = !now.underline;
    formatSelection(change);
    formatButtons_[index - 1]->setChecked(on);
}

// A second click on the alignment the selection has returns it to general.
void WorksheetWindow::alignButton(int index, int code) {
    // The same alignment comes in two numberings: index is the button's place on the toolbar, code
    // the HAlign value in the format. They must be passed as a matching pair.
    if (book().selectionFormat().align == code) {
        formatSelection(Changed([&](FormatChange& c) { c.align = HAlign::General; }));
        formatButtons_[index - 1]->setChecked(false);
        return;
    }
    formatSelection(Changed([&](FormatChange& c) { c.align = code; }));
    // The four buttons are in no action group, so the others have to be released by hand. A click
    // on Right checks place 10 and clears 8, 9 and 11.
    for (int i : {Left, Center, Right, Across})
        formatButtons_[i - 1]->setChecked(i == index);
}

void WorksheetWindow::colorButton() {
    // The dialog opens on the colour chosen last, black at first. It is remembered only when a
    // colour was really picked.
    const QColor chosen = QColorDialog::getColor(lastColor_, this, QStringLiteral("Text Color"));
    // A cancelled dialog changes nothing.
    if (!chosen.isValid())
        return;
    lastColor_ = chosen;
    formatSelection(Changed([&](FormatChange& c) { c.color = chosen; }));
}

// Typing in the font box sets the font of the selection as it goes; the focus stays in
// the box so that the name can be typed whole.
void WorksheetWindow::cboFontName_Change() {
    {
        const WaitCursor wait;
        // Blank text is not applied, so emptying the box to type another name leaves the cells'
        // font as it is. The trim serves that test alone; the name is passed on as typed.
        const QString name = cboFontName_->currentText();
        if (!name.trimmed().isEmpty())
            formatSelection(Changed([&](FormatChange& c) { c.fontName = name; }));
    }
    hideTip();
}

void WorksheetWindow::cboFontName_Click() {
    const QString name = cboFontName_->currentText();
    if (name.trimmed().isEmpty())
        return;
    formatSelection(Changed([&](FormatChange& c) { c.fontName = name; }));
    // On Enter or a chosen entry the box still has the focus, and it goes to the sheet. When the
    // user has already left for another widget the box has lost it, and that widget keeps the
    // focus.
    if (cboFontName_->hasFocus())
        ss_->setFocus();
}

void WorksheetWindow::cboFontSize_Click() {
    {
        const WaitCursor wait;
        const QString text = cboFontSize_->currentText().trimmed();
        // A blank box neither formats the cells nor moves the focus.
        if (!text.isEmpty()) {
            const int points = RoundedWhole(LeadingNumber(text), -32768, 32767);
            // Since points is whole, 1 and 409 are the smallest and largest sizes applied; 0 or
            // 410 is reported and no format change is made.
            if (points < 1 || points > 409)
                reportError(
                    ErrorNumber::InvalidArgument, QStringLiteral("cboFontSize_Click"),
                    QStringLiteral("A font size of %1 points cannot be used; sizes go from 1 to 409.").arg(points));
            else
                formatSelection(Changed([&](FormatChange& c) { c.fontSize = double(points); }));
            if (cboFontSize_->hasFocus())
                ss_->setFocus();
        }
    }
    hideTip();
}

void WorksheetWindow::cboZoom_Click() {
    // A number must lie above 9 and below 401, and the book must accept the scale; setViewScale is
    // not called for a number outside. A number of 500 falls through to the lines below, which put
    // both the box and the sheet at 100%. Unlike the font boxes, this one does not send the focus
    // to the sheet.
    const double number = LeadingNumber(cboZoom_->currentText());
    // The text stays as typed when it is taken.
    if (number > 9 && number < 401 && book().setViewScale(RoundedWhole(number, 10, 400)))
        return;
    const QSignalBlocker quiet(cboZoom_);
    cboZoom_->setEditText(QStringLiteral("100%"));
    book().setViewScale(100);
}

void WorksheetWindow::SyncZoomCombo() {
    const QString shown = QString::number(book().viewScale()) + QLatin1Char('%');
    // A scale of 75 is looked up as "75%" and selects entry 2. A scale with no entry, such as 60,
    // leaves the box's text alone, so a typed 60% stays.
    const int at = cboZoom_->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (at >= 0) {
        const QSignalBlocker quiet(cboZoom_);
        cboZoom_->setCurrentIndex(at);
    }
    hideTip();
}

void WorksheetWindow::Cdrom_UpdateCBOFontAndSize() {
    const CellFormat f = book().selectionFormat();
    // Without this blocker, showing the font of the selection would emit editTextChanged, and
    // cboFontName_Change would format the selection with that name. Merely choosing cells would
    // then change them.
    const QSignalBlocker quietName(cboFontName_);
    const QSignalBlocker quietSize(cboFontSize_);
    for (int i = 0; i < cboFontName_->count(); ++i) {
        if (cboFontName_->itemText(i).compare(f.fontName, Qt::CaseInsensitive) == 0) {
            cboFontName_->setCurrentIndex(i);
            // The size is set as text because it need not be one of the list's entries, 11 for
            // example.
            cboFontSize_->setEditText(GeneralNumberText(f.fontSize));
            return;
        }
    }
    // A font that is not in the list empties both boxes, the size too, even though the format has
    // one. An empty name is also what cboFontName_Click ignores, so leaving the box then changes
    // nothing.
    cboFontName_->setCurrentIndex(-1);
    cboFontName_->setEditText(QString());
    cboFontSize_->setEditText(QString());
}

void WorksheetWindow::Cdrom_UpdateAlignment() {
    const CellFormat f = book().selectionFormat();
    // Turns the format's alignment into the button's place. General, or an alignment without a
    // button, gives 0, which matches no place, so the loop below releases all four.
    const int pressed = f.align == HAlign::Left           ? Left
                        : f.align == HAlign::Center       ? Center
                        : f.align == HAlign::Right        ? Right
                        : f.align == HAlign::CenterAcross ? Across
                                                          : 0;
    for (int i : {Left, Center, Right, Across})
        formatButtons_[i - 1]->setChecked(i == pressed);
    // setChecked does not emit triggered, so these marks can follow the selection without running
    // tlbFormat_ButtonClick.
    formatButtons_[Bold - 1]->setChecked(f.bold);
    formatButtons_[Italics - 1]->setChecked(f.italic);
    formatButtons_[Underline - 1]->setChecked(f.underline);
}
