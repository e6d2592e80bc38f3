#pragma once

#include "engine/store/price_store.h"
#include "shell/command_requests.h"
#include "ui/prices/price_history_grid.h"
#include "ui/shared/child_window.h"
#include "ui/shared/note_source.h"
#include "ui/shared/routed_window.h"

#include <QDate>
#include <QPixmap>
#include <QPointer>
#include <QVariant>

class FlexGrid;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QueryResult;

// The price history editor ("frmEditPrice", "Edit and Input Price Data"): the whole
// price series of one variety in one outlet, each month's change red where it reaches
// the threshold. Prices and flags are stored by Save; a moved date and a deleted
// observation are stored at once. A new one opens for every call, so several can be
// open; each keeps its own unsaved state and asks about it before it closes.
class PriceHistoryWindow
    : public ChildWindow
    , public RoutedWindow
    , public NoteSource {
    Q_OBJECT
public:
    PriceHistoryWindow(EngineContext& context, MainFrame& frame, QWidget* parent = nullptr);
    ~PriceHistoryWindow() override;

    // modZORVMain.LoadEditPrice: the series of code in the outlet, in a new editor; an
    // editor in front gives way to it. Null, and no window, when the outlet has no price
    // rows or is not active. A database error is raised. The price input window in front
    // (or the one the editor giving way came from) is the one Cancel goes back to.
    static PriceHistoryWindow* LoadEditPrice(EngineContext& context, MainFrame& frame, int estSN, const QString& code);
    // The same for the command, whose errors are reported ("LoadEditPrice, modZORVMain").
    static void openFromCommand(EngineContext& context, MainFrame& frame, const PriceHistoryRequest& request);

    // modZORVMain.HighlightPriceChange: the change column red where a change reaches the
    // threshold either way, black elsewhere; "n.a." and texts that are no number keep
    // their colour.
    void HighlightPriceChange(double threshold);

    // The window's commands. Save answers whether the series was stored.
    bool cmdSave_Click();
    void cmdCancel_Click();
    void cmdRefresh_Click();
    void cmdEstimate_Click();
    void cmdAdd_Click();
    void cmdInsert_Click();
    void cmdRemove_Click();
    void cmdPrint_Click();
    // Save enabled, the window's unsaved state set, the selected date or price cell yellow.
    void MarkEdited();

    // The editor's half of modZORVMain.InsertPrice and RemovePrice, and the menu items
    // "Flag Price" and "Unflag Price": they act on the selected row.
    void InsertPrice();
    void RemovePrice();
    void FlagPrice(bool imputed);

    // The deflated base price the time-series report's pick hands back: into row 6, red
    // bold on yellow, stored by the next Save.
    void applyBaseEstimate(double estimate);

    // The stored date of the observation row last typed in (invalid when it has none) and
    // the text put back into a date cell that holds no date (emptied after each use).
    QDate OldDate;
    QVariant gDate;

    // True while the window holds edits that are not stored.
    bool hasUnsavedChanges() const override { return dirty_; }
    int outletShown() const override { return estSN(); }
    FlexGrid& grid() const { return *fg_; }

    const FlexGrid* printedGrid() const override;
    NoteTarget noteTarget(int kind) const override;
    void noteEditorClosed(int kind) override;
    // Back in front without changes, the editor shows the series stored now.
    void cameBackToFront() override;

protected:
    UserPrompts::Box unsavedChangesQuestion() const override;
    bool saveBeforeClosing() override { return cmdSave_Click(); }
    void closingBegins(bool) override { frame_.activateChild(this); }
    void closingAgreed() override { dirty_ = false; }
    bool eventFilter(QObject* watched, QEvent* event) override;
    void busyChanged(bool busy) override;

private:
    void buildControls();
    void connectGrid();
    // Fills the grid with the outlet's series of code from GetProdAndPrice's rows.
    void fill(const QueryResult& rows, int estSN, const QString& code);
    // Reads the series again and refills the grid; the unsaved state is dropped. False
    // when the outlet has no price rows any more (deleted or made inactive since): the
    // editor then went back to the outlet's price input, as its Cancel does.
    bool reload();
    // Closes the editor unasked and opens the outlet's price input window.
    void backToPriceInput();
    void setClean();

    // The header cells as the commands read them (their trailing blank trimmed).
    int estSN() const;
    QString productCode() const;  // trimmed
    QString storeCode() const;    // trimmed and cut before its first "/"
    QString thresholdText() const;
    int lastRow() const;
    int selectedRow() const;
    bool isRowSelected(int row) const;
    QDate rowDate(int row) const;

    // Observation numbers, alignments and changes after rows came or went.
    void renumber();
    void recomputeChanges();

    // The grid's events.
    void fg_Click(int row, int col);
    bool fg_ValidateEdit(int row, int col, const QString& text);
    void fg_KeyDownEdit(int row, int col);
    void fg_AfterEdit(int row, int col);
    // The menu of the right button over a row: the observation rows' only.
    QMenu* fg_MouseDown(int row) const;
    void fg_MouseMove(const QPoint& pos);
    void moveStoredDate(int row);

    MainFrame& frame_;
    // The price input window the editor was opened from, which Cancel replaces.
    QPointer<QWidget> opener_;
    // The series as read, which Save checks before it writes over it.
    PricesRead read_;
    bool dirty_ = false;
    int hoverRow_ = -1;
    int noteRow_ = -1;

    QGroupBox* Frame2_;
    FlexGrid* fg_;
    QPlainTextEdit* txtScroll_;
    QPushButton* cmdAdd_;
    QPushButton* cmdInsert_;
    QPushButton* cmdRemove_;
    QPushButton* cmdSave_;
    QPushButton* cmdRefresh_;
    QPushButton* cmdEstimate_;
    QPushButton* cmdPrint_;
    QPushButton* cmdCancel_;
    QMenu* insertPriceMenu_;
    QPixmap rowMarkLeft_;
    QPixmap rowMarkRight_;
};
