#pragma once

#include "platform/sheet/sheet_book.h"

#include <QWidget>
#include <memory>

class FormulaBar;
class QPrinter;
class QTabBar;
class SheetTableView;

// The spreadsheet component: a book with its formula bar, the table view of the active
// sheet and the tabs of its sheets but the hidden ones. Everything about the book's
// content goes through book(); this class adds what needs the screen: the clipboard,
// going to a cell, fitting column widths to their texts, the mouse pointer, and printing.
class SheetWidget : public QWidget {
    Q_OBJECT
public:
    explicit SheetWidget(QWidget* parent = nullptr);
    ~SheetWidget() override;

    SheetBook& book() { return *book_; }
    const SheetBook& book() const { return *book_; }
    SheetTableView* view() const { return view_; }
    FormulaBar* formulaBar() const { return formulaBar_; }
    QTabBar* sheetTabs() const { return tabs_; }

    void setFormulaBarShown(bool shown);
    bool isFormulaBarShown() const;

    // The selection's first range to the clipboard as tab-separated text; Cut then marks
    // those cells. Paste moves the cells of the marked Cut to the selection's top left
    // cell while the clipboard still holds what that Cut put there (the book's formulas
    // follow them), and else writes the clipboard's text from there; false when there is
    // no text or the book refuses it. When the mark ends without a paste (Escape, an
    // edit, a Copy), what the Cut put on the clipboard leaves it and the cells stay.
    bool copy();
    bool cut();
    bool paste();
    bool canPaste() const;

    // Selects a reference ("B5", "A1:C3") and brings it into view; false when it is none.
    bool goTo(const QString& reference);
    // Fits the widths of the columns of a block to the widest shown text of its rows.
    void autoFitColumns(int row1, int col1, int row2, int col2);
    void setMousePointer(Qt::CursorShape shape);

    // Printing of the active sheet: the page settings are kept between Page Setup,
    // Preview and Print. print() shows the print dialog first when asked, and is false
    // when that dialog is cancelled.
    QPrinter* printer();
    bool pageSetup(QWidget* parent);
    void printPreview(QWidget* parent);
    bool print(QWidget* parent, bool showDialog);
    int printTo(QPrinter* printer) const;

signals:
    // An entry typed into a cell, or into the formula bar for the active cell, has been stored.
    void entryStored(int row, int col);
    // Typing into a cell of the active sheet was refused, the cell's editor not opened:
    // the sheet's protection keeps the cell. (An entry in the formula bar is refused by the
    // book, SheetBook::protectionRefused.)
    void typingRefused(int row, int col);

protected:
    // Ctrl and a click on a tab groups that sheet with the active one, or takes it out.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshTabs();
    int sheetOfTab(int tab) const;
    void cutMarkEnded();

    SheetBook* book_;
    FormulaBar* formulaBar_;
    SheetTableView* view_;
    QTabBar* tabs_;
    std::unique_ptr<QPrinter> printer_;
    bool refreshingTabs_ = false;
    QByteArray cutMark_;   // marks the clipboard's content put there by the last Cut
    QByteArray copyMark_;  // and by the last Copy
};
