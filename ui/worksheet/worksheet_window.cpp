/*
 * Builds the worksheet window around one spreadsheet widget and ties the book's signals to the
 * status bar, the warnings and the calculation. Callers come in through open, which has the window
 * made, loaded and activated, or through openCleanForSheet, which goes on to ask about unsaved
 * changes and empty the book. Refused formulas and refused cells are held in small shared states
 * and told from the event loop, so a burst of them gives one message. Status panel 1 serves both
 * setStatusText and the note on functions not computed; functionNote_ records which text is the
 * note.
 */
#include "ui/worksheet/worksheet_window.h"

#include "platform/sheet/sheet_book.h"
#include "platform/sheet_view/sheet_table_view.h"
#include "platform/sheet_view/sheet_widget.h"
#include "shell/user_prompts.h"
#include "shell/wait_cursor.h"
#include "ui/worksheet/default_printer.h"
#include "ui/worksheet/tool_tip_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <memory>
#include <utility>

// The widgets and the timer have the window as parent, so Qt deletes them with it. They are made
// here because the build methods below fill and connect them.
WorksheetWindow::WorksheetWindow(EngineContext& context, MainFrame& frame, QWidget* parent)
    : ChildWindow(context, QStringLiteral("frmMain"), parent), frame_(frame), ss_(new SheetWidget(this)),
      tlbStandard_(new QToolBar(this)), tlbFormat_(new QToolBar(this)), cboFontName_(new QComboBox(this)),
      cboFontSize_(new QComboBox(this)), cboZoom_(new QComboBox(this)), barStatus_(new QStatusBar(this)),
      clock_(new QTimer(this)) {
    setWindowTitle(blankTitle());
    // The design's 8400 by 4590 twips; no smaller than 7600 by 4500.
    setMinimumSize(507, 300);
    // At 15 twips to the pixel 8400 by 4590 is 560 by 306, and 7600 gives 506.7, taken as 507.
    resize(560, 306);
    ss_->setObjectName(QStringLiteral("ss"));
    tlbStandard_->setObjectName(QStringLiteral("tlbStandard"));
    tlbFormat_->setObjectName(QStringLiteral("tlbFormat"));
    barStatus_->setObjectName(QStringLiteral("barStatus"));
    barStatus_->setSizeGripEnabled(false);

    buildMenus();
    buildStandardToolbar();
    buildFormatToolbar();
    buildStatusBar();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tlbStandard_);
    layout->addWidget(tlbFormat_);
    // The stretch of 1 gives the sheet the height that the bars do not need.
    layout->addWidget(ss_, 1);
    layout->addWidget(barStatus_);

    // Mouse moves over the window's own surface and over the bars hide the tooltip.
    for (QWidget* surface : std::initializer_list<QWidget*>{this, barStatus_, tlbFormat_}) {
        // Without tracking a widget gets mouse moves only while a button is held, and the tooltip
        // would stay up. The status bar's labels cover parts of the bar and get the same treatment
        // in buildStatusBar.
        surface->setMouseTracking(true);
        surface->installEventFilter(this);
    }
    // With this policy the view emits a signal in place of opening a menu itself. The position
    // comes in the coordinates of the viewport, hence the mapping through viewport().
    ss_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ss_->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { rightClick_->popup(ss_->view()->viewport()->mapToGlobal(at)); });
    book().setCalculationRunner([this](const SheetBook::CalculationWork& work) { calculateBeside(work); });
    connect(&book(), &SheetBook::recalculated, this, &WorksheetWindow::ss_EndRecalc);
    connect(ss_, &SheetWidget::entryStored, this,
            [this](int row, int col) { noteFunctionNotComputed(book().activeSheet(), row, col); });
    connect(&book(), &SheetBook::selectionChanged, this, [this](int sheet) {
        if (sheet == book().activeSheet())
            noteFunctionNotComputed(sheet, book().activeRow(), book().activeCol());
    });
    // A formula refused as typed is told once the cell's editor has let it go; a Replace
    // All that refused many tells it once.
    auto refusal = std::make_shared<QString>();
    // In a run of three refusals the first stores its text and queues the message; the others find
    // the text set and return. The queued call empties the text before the message shows, so a
    // refusal made while it is open is told in its turn. The shared pointer keeps the text alive
    // for both lambdas.
    connect(&book(), &SheetBook::formulaRefused, this, [this, refusal](const QString& why) {
        if (!refusal->isEmpty())
            return;
        *refusal = why;
        QTimer::singleShot(0, this, [refusal] {
            UserPrompts::show({QMessageBox::Warning, {}, std::exchange(*refusal, {})});
        });
    });
    // Typing, deleting, pasting or inserting where the sheet's protection keeps the cells
    // is refused with words, once for the keys typed before the message shows.
    auto protectedCells = std::make_shared<CellRange>();
    const auto tellProtected = [this, protectedCells](const CellRange& cells) {
        // Works as for the refused formulas: the message names the first range refused, and later
        // ones are dropped until it is about to show.
        if (!protectedCells->isEmpty())
            return;
        *protectedCells = cells;
        QTimer::singleShot(0, this, [protectedCells] {
            const CellRange told = std::exchange(*protectedCells, {});
            const QString what = told.rows() == 1 && told.cols() == 1
                                     ? QStringLiteral("The cell %1 is").arg(told.toString())
                                     : QStringLiteral("The cells %1 are").arg(told.toString());
            UserPrompts::show({QMessageBox::Warning,
                               {},
                               what + QStringLiteral(" on a protected sheet and cannot be changed. "
                                                     "Format > Sheet > Protection takes the sheet's protection off.")});
        });
    };
    connect(ss_, &SheetWidget::typingRefused, this, [tellProtected](int row, int col) {
        tellProtected({row, col, row, col});
    });
    connect(&book(), &SheetBook::protectionRefused, this,
            [tellProtected](int, const CellRange& cells) { tellProtected(cells); });
    // Done last, when buildMenus has already run.
    frame_.setChildMenus(this, menus_);
}

WorksheetWindow::~WorksheetWindow() = default;

QString WorksheetWindow::blankTitle() { return QStringLiteral("Edit Reveiw Item Weights"); }

WorksheetWindow* WorksheetWindow::open(EngineContext& context, MainFrame& frame) {
    // Loading is kept apart from construction: the first lambda makes the window, the second loads
    // it.
    WorksheetWindow* window = showSingle<WorksheetWindow>(
        frame, MainFrame::Show::Maximized, [&] { return new WorksheetWindow(context, frame); },
        [](WorksheetWindow& w) { w.Form_Load(); });
    frame.activateChild(window);
    return window;
}

WorksheetWindow* WorksheetWindow::openCleanForSheet(EngineContext& context, MainFrame& frame,
                                                    const QString& sheetTitle) {
    // The window is brought up before the question, so the user sees the book it is about. On null
    // the window stays open with its book untouched, and the caller must not write into it.
    WorksheetWindow* window = open(context, frame);
    // The user's changes are kept or let go by the user, as before New.
    if (!window->mayDiscardChanges())
        return nullptr;
    window->Cdrom_Clear();
    window->setWindowTitle(sheetTitle);
    return window;
}

void WorksheetWindow::Form_Load() {
    const WaitCursor wait;
    // Without a default printer the print commands stay off for the window's life.
    printing_ = DefaultPrinter::exists();
    // The items are used without a null test, so these five names must exist in the menus and on
    // the toolbar.
    for (QAction* item : {standardButton(QStringLiteral("Print")), standardButton(QStringLiteral("Preview")),
                          menuItem(QStringLiteral("mnuFilePageSetup")), menuItem(QStringLiteral("mnuFilePrint")),
                          menuItem(QStringLiteral("mnuFilePrintPreview"))})
        item->setEnabled(printing_);
    // Whatever building the window did to the book is not the user's change; a book left untouched
    // must not bring up the question on closing.
    book().setChanged(false);
}

SheetBook& WorksheetWindow::book() const { return ss_->book(); }

void WorksheetWindow::buildStatusBar() {
    const char* texts[] = {"Status", "", "", "", "CAPS", "NUM", "SCRL"};
    for (int i = 0; i < 7; ++i) {
        auto* label = new QLabel(QString::fromLatin1(texts[i]), barStatus_);
        // Panels are named and numbered from 1, while panels_ counts from 0: panel 1 is
        // panels_[0]. It takes the free width at the left, and the others sit at the right as
        // permanent widgets.
        label->setObjectName(QStringLiteral("panel%1").arg(i + 1));
        label->setFrameShape(i == 3 ? QFrame::NoFrame : QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setMouseTracking(true);
        label->installEventFilter(this);
        if (i == 0)
            barStatus_->addWidget(label, 1);
        else
            barStatus_->addPermanentWidget(label);
        panels_ << label;
    }
    connect(clock_, &QTimer::timeout, this, &WorksheetWindow::updateClockPanels);
    clock_->start(1000);
    // Filled at once, since the timer first fires after a second. The call needs panels_[1] and
    // panels_[2], so it must follow the loop.
    updateClockPanels();
}

void WorksheetWindow::updateClockPanels() {
    const QLocale locale = QLocale::system();
    panels_[1]->setText(locale.toString(QDate::currentDate(), QLocale::ShortFormat));
    panels_[2]->setText(locale.toString(QTime::currentTime(), QLocale::ShortFormat));
}

QLabel* WorksheetWindow::statusPanel(int number) const {
    return number >= 1 && number <= panels_.size() ? panels_[number - 1] : nullptr;
}

void WorksheetWindow::setStatusText(const QString& text) { panels_[0]->setText(text); }

void WorksheetWindow::hideTip() { ToolTipWindow::instance().setLabel(QString()); }

void WorksheetWindow::noteFunctionNotComputed(int sheet, int row, int col) {
    const QStringList names = book().functionsNotComputed(sheet, row, col);
    // The note of another cell goes; a text that others put there stays.
    if (!functionNote_.isEmpty() && statusPanel(1)->text() == functionNote_)
        setStatusText(QString());
    // The old note was needed for the comparison above and may be replaced only now. When a
    // formula calls several such functions, the first is named.
    functionNote_ =
        names.isEmpty() ? QString() : QStringLiteral("%1 is not a function the worksheet computes").arg(names.first());
    if (!functionNote_.isEmpty())
        setStatusText(functionNote_);
}

bool WorksheetWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        if (watched == tlbFormat_) {
            const WaitCursor wait;
            hideTip();
        } else if (watched == this || watched == barStatus_ || panels_.contains(watched)) {
            hideTip();
        }
    }
    // A mouse move is not consumed here; the base class decides what becomes of the event.
    return ChildWindow::eventFilter(watched, event);
}

void WorksheetWindow::showEvent(QShowEvent* event) {
    ChildWindow::showEvent(event);
    ss_->setFocus();
}

bool WorksheetWindow::hasUnsavedChanges() const { return book().isChanged(); }

UserPrompts::Box WorksheetWindow::unsavedChangesQuestion() const {
    return {QMessageBox::Question,
            {},
            QStringLiteral("The worksheet has changes that are not saved. Save them before closing?"),
            {},
            QMessageBox::Yes};
}

bool WorksheetWindow::saveBeforeClosing() {
    // Saves straight to the file only while the title is still the file's name. After a sheet
    // writer has put its own title on the window the two differ, and the user is asked for a name.
    return !fileName_.isEmpty() && windowTitle() == fileName_ ? save() : saveAs();
}
