#pragma once

#include "engine/store/price_store.h"
#include "shell/command_requests.h"
#include "ui/prices/price_input_rows.h"
#include "ui/shared/child_window.h"
#include "ui/shared/refused_value.h"
#include "ui/shared/routed_window.h"

#include <QPoint>

class QKeyEvent;
#include <optional>

class FlexGrid;
class MonthPicker;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The columns of the price grid: the code (with the variety picture), the description
// and the prices of the three months, base month first.
namespace PriceInputCol {
enum : int { Code = 0, Desc, FirstMonth, SecondMonth, LastMonth, Count };
}

// The price input window ("frmPrice"): one outlet's products and varieties with their
// prices in the base, previous and current month, typed in place and stored with Save.
// A new one opens for every call, so several can be open; each keeps its own unsaved
// prices and asks about them before it closes.
class PriceInputWindow
    : public ChildWindow
    , public RoutedWindow {
    Q_OBJECT
public:
    PriceInputWindow(EngineContext& context, MainFrame& frame, QWidget* parent = nullptr);

    // modZORVMain.LoadPrice: closes the price input window in front (its question
    // applies), then opens and fills a new one for the outlet; a window in front that
    // stays open is the one returned, and nothing new opens. Errors of the reads are
    // raised; a window made before the error stays as far as it was filled.
    static PriceInputWindow* LoadPrice(EngineContext& context, MainFrame& frame, const PriceInputRequest& request);

    // The window's commands.
    void cmdSavePrice_Click();
    // Reloads for the months in the headings; the new window, or null when none opened.
    PriceInputWindow* cmdRetrieve_Click();
    void cmdSetDate_Click();
    void cmdSaveGrid_Click();
    void cmdCancelPrice_Click();

    // The toolbar's Save while the window is in front.
    void routedSave() override { cmdSavePrice_Click(); }

    // True while a price differs from the price loaded, or the open editor holds typing.
    bool hasUnsavedPrices() const;
    bool hasUnsavedChanges() const override { return !settled_ && hasUnsavedPrices(); }
    int outletShown() const override;
    // Back in front without changes, the window shows the prices stored now.
    void cameBackToFront() override;

protected:
    UserPrompts::Box unsavedChangesQuestion() const override;
    // The close question's and Cancel's Yes: true when the window may close.
    bool saveBeforeClosing() override;
    void closingBegins(bool) override { frame_.activateChild(this); }
    void closingAgreed() override { settled_ = true; }
    bool eventFilter(QObject* watched, QEvent* event) override;
    void busyChanged(bool busy) override;

private:
    void buildControls();
    // The outlet's products with their prices, or without when it has no price row;
    // empty when it has neither.
    static QueryResult readProducts(const EngineContext& context, int estSN, bool& withoutPrices);
    void fill(const QueryResult& rows, bool withoutPrices, const PriceInputRequest& request);
    // An outlet with nothing to price (no products, inactive, or deleted): no grid and no
    // Save, nothing typed kept, and the user told so.
    void showNothingToPrice(const QString& estName);
    // Reads the prices of months again, in this window; what was typed is dropped.
    // Errors are raised.
    void showStoredPrices(const PriceMonths& months);
    // The months the headings name, where one column's month was picked.
    PriceMonths headingMonths() const;
    // A heading shows another month than its column's prices: what was typed for the
    // months shown is saved under them or let go, as the user answers the question, and
    // the columns then show the stored prices of the headings' months. Cancel, or a save
    // that fails, keeps the months shown and what was typed, and the headings go back.
    void showMonthsOfHeadings();
    // The headings as loaded, over the months shown.
    void restoreHeadings();
    void setUpGrid(const PriceMonths& months, bool withoutPrices);
    void addRows(const QList<PriceInputRow>& rows);
    void selectProduct(const QString& code);
    QString heading(int col) const;
    // The month of a heading, as its first day; invalid when the heading holds none.
    QDate headingDate(int col) const;
    bool isLocked(int row) const;
    // A cell that takes a price: a month of a row without the lock mark.
    bool takesPrice(int row, int col) const;

    // Editing.
    void connectGrid();
    void fgPrice_Click(int row, int col);
    bool fgPrice_StartEdit(int row, int col);
    // Why a text typed into a price cell is no price: not a number, or not above 0; empty
    // when it is one, or empty (no price).
    QString priceRefusal(int row, int col, const QString& text) const;
    // A text that is no price goes: the cell holds what it held, and the user reads why.
    void fgPrice_AfterEdit(int row, int col);
    // Marks follow the real changes: a price cell is marked while its price differs from
    // the one loaded; Save is on while a price or a heading differs, or typing is under way.
    void fgPrice_EditClosed(int row, int col);
    bool priceChanged(int row, int col) const;
    void followChanges();
    void fgPrice_MouseMove(const QPoint& pos);
    void showMonthPicker(int col);
    // A key typed over a month heading opens the month picker and goes on into it.
    bool fgPrice_KeyPress(QKeyEvent* event);
    void DT1_Change();
    // Ends the picker; a month another column holds is refused and the heading keeps the
    // month it had.
    void hideMonthPicker();
    // The picker hidden, the focus it held given to the grid's heading: hidden with the
    // focus, it would hand it on down the main window's chain, to a window behind this one.
    void putPickerAway();
    // The heading being picked gets back the month it had, the picker goes and the
    // refusal is said.
    void refuseMonth(const QString& why);

    // Stores the cells the user typed (typed); false when a write failed (the saving-error
    // message shown) or two columns of one month were typed with different prices
    // (monthTypedTwice).
    bool storePrices();
    // What a cell stores: 0 when empty, and the flag its colour shows.
    struct CellPrice {
        bool empty = true;
        double price = 0;
        QString flag;
        bool operator==(const CellPrice&) const = default;
    };
    CellPrice cellPrice(int row, int col) const;
    // Whether Save stores the cell: its price was typed.
    bool typed(int row, int col) const { return priceChanged(row, col); }
    // The month whose prices a column shows.
    QDate shownMonth(int col) const { return shownMonths_[size_t(col - PriceInputCol::FirstMonth)]; }
    // The column before col that shows col's month; -1 when none does.
    int sameMonthBefore(int col) const;
    // The refusal of a Save where two columns show one month and a row's prices were
    // typed into both and differ; empty when none was.
    QString monthTypedTwice() const;
    MainFrame& frame_;
    // The changes were stored or let go (No to a question): the window closes unasked.
    bool settled_ = false;
    // The codes as loaded, by grid row: what Save stores under, whatever a code cell shows.
    QStringList codes_;
    // The prices and headings as loaded, which tell a real change.
    QList<std::array<QVariant, 3>> loadedPrices_;
    QStringList loadedHeadings_;
    // The months whose prices the columns show (first days), by column from the base
    // month: what Save stores under, whatever a heading shows meanwhile.
    PriceMonths shownMonths_{};
    // The prices as loaded, which Save checks before it writes over them.
    PricesRead read_;
    RefusedValues refused_;
    int hoverRow_ = 0;
    int hoverCol_ = 0;
    int pickerCol_ = -1;

    QGroupBox* Frame3_;
    QLineEdit* txtEstName_;
    QLineEdit* txtEstSN_;
    QPushButton* cmdSetDate_;
    QPushButton* cmdSaveGrid_;
    QGroupBox* Frame1_;
    FlexGrid* fgPrice_;
    QPlainTextEdit* txtScroll_;
    QLabel* imgD_;
    QPushButton* cmdSavePrice_;
    QPushButton* cmdRetrieve_;
    QPushButton* cmdRefresh_;
    QPushButton* cmdCancelPrice_;
    MonthPicker* DT1_;
};
