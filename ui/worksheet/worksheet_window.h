#pragma once

#include "shell/commands.h"
#include "ui/shared/child_window.h"
#include "ui/shared/worksheet_page.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QVariantList>
#include <QVector>
#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QStatusBar;
class QTimer;
class QToolBar;
class SheetBook;
class SheetWidget;
struct FormatChange;

// "Edit Reveiw Item Weights" ("frmMain"): the worksheet window. One exists; it holds one
// workbook in its spreadsheet `ss`, with the standard and formatting toolbars above it
// and the seven-panel status bar `barStatus` below; while it is the active child the main
// window's menu bar shows its menus. The sheet writers of other windows show it with a
// book emptied first (openCleanForSheet) and write into ss()->book() from cell A1 on;
// showing it (open) never clears the book.
class WorksheetWindow
    : public ChildWindow
    , public WorksheetPage {
    Q_OBJECT
public:
    WorksheetWindow(EngineContext& context, MainFrame& frame, QWidget* parent = nullptr);
    ~WorksheetWindow() override;

    // Shows the one worksheet window, made and loaded first when none is open, as the
    // active child of the main window, and returns it.
    static WorksheetWindow* open(EngineContext& context, MainFrame& frame);
    // The same for a sheet writer (MainFrame::openCleanWorksheet): the book emptied first,
    // the window with the sheet's title and no file name, so that no Save writes the sheet
    // over the file the book was opened from or saved as before; null when the user keeps
    // a book of unsaved changes.
    static WorksheetWindow* openCleanForSheet(EngineContext& context, MainFrame& frame, const QString& sheetTitle);

    // What the sheet writers use.
    SheetWidget* ss() const { return ss_; }
    SheetBook& book() const override;
    QStatusBar* barStatus() const { return barStatus_; }
    QLabel* statusPanel(int number) const;             // 1 to 7
    void setStatusText(const QString& text) override;  // panel 1
    void keepSheetRead(SheetRead read) override;
    // The workbook's file and the format it is kept in (0 before Open or Save As). The
    // file name is empty until Open or Save As and again once New, Clear All or a sheet
    // writer changed the book.
    const QString& fileName() const { return fileName_; }
    int fileFormat() const { return fileFormat_; }

    // The menus the main window's menu bar shows, in order ("&View" and "&Window" are
    // hidden); the right-button menu; menu items and toolbar buttons by their names.
    const QList<QMenu*>& menus() const { return menus_; }
    QMenu* rightClickMenu() const { return rightClick_; }
    QAction* menuItem(const QString& control) const;
    QAction* standardButton(const QString& key) const;
    QAction* formatButton(int index) const;  // 1 to 18, separators and places counted

    // Kinds of sheet that "Save to VAD Database" tells apart.
    enum SheetKind { Unknown = 0, ItemWeights = 1, Outlets = 2, OutletsOfAnotherWidth = 99 };
    // The kind of a worksheet block (row, column from 0), by its header cells compared
    // exactly. A cell that a test names outside the block raises error 9.
    static int WhatIsThisSh(const QList<QVariantList>& inArr);

    // The design's public members.
    void Form_Load();
    void mnuFileSave_Click();
    // Stores the sheet in front when it is an item-weight sheet (replacing the table, then
    // offering the distribution) or an outlet sheet; leaves any other sheet alone, saying
    // so in a book of several sheets. The book's changed flag stays as it was: the file
    // has not got what the database got. Failures reach the error reporter.
    void mnuFileSaveDB_Click();
    void ss_EndRecalc();
    void Cdrom_Clear();
    void Cdrom_Copy();
    void Cdrom_Cut();
    void Cdrom_Paste();
    void Cdrom_OpenFile();
    void Cdrom_UpdateAlignment();
    void Cdrom_UpdateCBOFontAndSize();
    void SyncZoomCombo();
    // The pass that ends the edit and insert commands: the used block of every sheet in
    // black text without bold, the saved cell alone selected, status panel 1 empty.
    void ResetSheetFonts();

    bool hasUnsavedChanges() const override;

protected:
    UserPrompts::Box unsavedChangesQuestion() const override;
    // A workbook opened and not saved under another name since goes back to its file.
    bool saveBeforeClosing() override;
    void closingAgreed() override { hideTip(); }
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void busyChanged(bool busy) override;

private:
    // The caption of a book with no file.
    static QString blankTitle();
    // Construction.
    void buildMenus();
    void buildStandardToolbar();
    void buildFormatToolbar();
    void buildStatusBar();
    void updateClockPanels();

    // File commands.
    void mnufilenew_Click();
    void mnuFileOpen_Click();
    void mnuFileSaveas_Click();
    void mnuFilePageSetup_Click();
    void mnuFilePrintPreview_Click();
    void mnuFilePrint_Click();
    void mnuFileExit_Click();
    // Save and Save As: true when the book was written.
    bool save();
    bool saveAs();
    // The book was written to path in format; it is that file's from now on, unless a
    // sheet writer wrote into it after writing counted its tables.
    void savedTo(const QString& path, int format, quint64 writing);
    bool openFile(const QString& path);
    // A file read or written, or a large book computed, beside the event loop under a
    // progress window, the window busy meanwhile; work is told between pieces whether to go
    // on. What work answered, or nothing when the progress window was closed: work then
    // stopped, or ended, which stands when finishedStands (a file written, a calculation)
    // and is dropped otherwise (a file read).
    std::optional<bool> workBeside(const QString& caption, const QString& text, bool finishedStands,
                                   const std::function<bool(const std::function<bool()>& going)>& work);
    // The book's calculation of many formulas (SheetBook::setCalculationRunner).
    void calculateBeside(const std::function<void(const std::function<void()>& step)>& work);
    // The book written to a file through workBeside.
    std::optional<bool> writeBeside(const QString& path, int format, QString* error);
    // The question before New and Open: true when the command may go on.
    bool mayDiscardChanges();
    // The used block of the sheet in front with one empty row below it: its bounds and
    // its cells, never those of another sheet.
    QList<QVariantList> worksheetBlock() const;
    // The kind of the sheet in front for Save to VAD Database; in a book of several sheets
    // one of no kind (blank or too narrow to tell among them) is Unknown.
    int sheetKindInFront(const QList<QVariantList>& block) const;
    // What the program read of the table it wrote last into the book, when that table
    // is still there and of kind Read; null otherwise.
    template <class Read>
    const Read* lastSheetRead() const;
    // Before a save writes records of the table the program wrote: those changed since
    // asked about. True when the save may go on; on No the stored table (written by
    // command) replaces the book.
    bool mayWriteOver(QList<RecordWrite>& writes, const Commands::Id<>& showStored);
    // Column A of the outlet sheet's rows a save added: their serial numbers, by sheet row.
    void showAddedSerials(const QHash<int, int>& added);
    void print(bool showDialog, const QString& procedure);

    // Edit and Insert commands.
    void runTemplate(const std::function<void()>& operation);
    void mnuEdit_Click();
    void mnuEditDeleteSheet_Click();
    void mnuInsertWorksheet_Click();
    void mnuSelectAll_Click();
    void mnuEditDelete_Click();
    void mnuInsertCells_Click();
    void mnuEditFind_Click(bool replace);
    void mnuEditGoTo_Click();

    // Format, View and Tools commands.
    void mnuFormatCells_Click();
    void mnuFormatRowHeight_Click();
    void mnuFormatColumnWidth_Click();
    void mnuFormatRowDefaultHgt_Click();
    void mnuFormatColumnDefaultWdt_Click();
    void hideRows(bool hidden);
    void hideColumns(bool hidden);
    void mnuFormatColumnAutoFit_Click();
    void mnuFormatSheetProperties_Click();
    void mnuFormatSheetProtection_Click();
    void mnuFormatPrintArea_Click();
    void mnuToolsRecalc_Click();
    void mnuToolsOptions_Click();
    void toggleBar(QWidget* bar, QAction* item);
    void mnuViewFormulaBar_Click();

    // Toolbars and boxes.
    void tlbStandard_ButtonClick(const QString& key);
    void tlbFormat_ButtonClick(const QString& key);
    void sortButton(bool ascending);
    void toggleStyle(int index);
    void alignButton(int index, int code);
    void colorButton();
    void cboFontName_Change();
    void cboFontName_Click();
    void cboFontSize_Click();
    void cboZoom_Click();
    void formatSelection(const FormatChange& change);
    void hideTip();
    // A formula that calls a function the worksheet does not compute shows "#NAME?";
    // when such a formula is entered or chosen, status panel 1 names the function, until
    // another cell is chosen or entered.
    void noteFunctionNotComputed(int sheet, int row, int col);

    MainFrame& frame_;
    SheetWidget* ss_;
    QToolBar* tlbStandard_;
    QToolBar* tlbFormat_;
    QComboBox* cboFontName_;
    QComboBox* cboFontSize_;
    QComboBox* cboZoom_;
    QStatusBar* barStatus_;
    QVector<QLabel*> panels_;
    QTimer* clock_;
    QList<QMenu*> menus_;
    QMenu* rightClick_ = nullptr;
    QVector<QAction*> formatButtons_;  // by index - 1
    QString fileName_;
    int fileFormat_ = 0;
    struct KeptSheetRead {
        SheetRead read;
        quint64 writing = 0;  // the book's program writing it belongs to
        QString readFrom;     // the database it was read from
    };
    std::optional<KeptSheetRead> sheetRead_;
    QList<QPointer<QAction>> lockedWhileBusy_;  // the commands a busy window turned off
    int savedRow_ = 0;                          // the saved cell of the edit commands
    int savedCol_ = 0;
    QColor lastColor_ = Qt::black;
    QString functionNote_;   // the note status panel 1 shows of the chosen or entered cell
    bool printing_ = false;  // a default printer was found at load
};
