#pragma once

#include "engine/queries/basket_read.h"
#include "ui/products/product_shares.h"
#include "ui/shared/child_window.h"
#include "ui/shared/note_source.h"
#include "ui/shared/refused_value.h"
#include "ui/shared/routed_window.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <optional>

class FlexGrid;
struct ProductGridRow;
class MainFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

// "Products & Varieties" ("frmProd"): the basket of one outlet. Its weight data at the top,
// its products and their varieties as a two-level tree below, and the commands that add,
// delete and save rows. Several can be open, one per call of LoadProduct; each keeps its
// own unsaved-changes mark, product count and edit state. The toolbar's Save and Delete
// reach it when it is in front, and the notes editor takes the product note of its
// selected row.
class ProductWindow
    : public ChildWindow
    , public RoutedWindow
    , public NoteSource {
    Q_OBJECT
public:
    ProductWindow(EngineContext& context, MainFrame& frame, QWidget* parent = nullptr);
    ~ProductWindow() override;

    // modZORVMain.LoadProduct: a new window for the outlet, filled and shown in the main
    // area, with the row of the given product code selected. A failed load is reported
    // ("LoadProduct, modZORVMain") and leaves no window: null then.
    static ProductWindow* LoadProduct(EngineContext& context, MainFrame& frame, int estSN, const QString& name,
                                      const QString& id, const QString& code = {});

    // The commands of the buttons, the toolbar and the grid's pop-up menu.
    void cmdAddProd_Click();
    void cmdAddTrans_Click();
    void cmdDelete_Click();
    // True when the outlet weight and every row were written.
    bool cmdSaveProd_Click();
    void cmdRefresh_Click();
    void cmdPriceInput_Click();
    void cmdcancelP_Click();
    // "Insert Product": a product row above the selected product row.
    void InsertPrice();
    // "Clone Variety": a copy of the selected variety under a new code, then a fresh window.
    void mnuCloneTrans_Click();

    // A code picked in the classification for the row whose code button opened the
    // picker last (wherever rows moved since; nothing when it was deleted): the row takes
    // the code and description, a stored product's varieties follow its code, and the
    // next Save renames them in the database.
    void ApplyPickedCode(const QString& code, const QString& desc);

    // RoutedWindow: Save and Delete as its buttons run them; Refresh does nothing here.
    void routedSave() override { cmdSaveProd_Click(); }
    void routedDelete() override { cmdDelete_Click(); }
    // NoteSource: the product note (kind 2) of the selected row; after the editor the
    // note pictures of every row are drawn again from the database.
    NoteTarget noteTarget(int kind) const override;
    void noteEditorClosed(int kind) override;

    // The window holds edits that are not stored: the grid's, or a weight box typed over
    // (the outlet weight, its date, the adjusted weight), which the close asks about too.
    bool hasUnsavedChanges() const override { return dirty_ || weightEdited() || adjustedWeightEdited(); }
    int outletShown() const override { return outletSN(); }
    // The outlet's serial number in the hidden box; 0 when it holds none.
    int outletSN() const;

protected:
    UserPrompts::Box unsavedChangesQuestion() const override;
    bool saveBeforeClosing() override { return cmdSaveProd_Click(); }
    void busyChanged(bool busy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Loading (modZORVMain.LoadProduct's steps on this window).
    void load(int estSN, const QString& name, const QString& id, const QString& code);
    void fillGrid(const QList<ProductGridRow>& rows);
    void showOutletOnly(const QString& caption, int estSN, const QString& name, const QString& id);
    // Shows the window in the main area the first time only: a reload fills it in place.
    void showInFrame();
    // The outlet as stored now, in this window: its edits are dropped.
    void showStored();
    void selectProduct(const QString& code);
    // modZORVMain.FormatProdGrid: the grid with its heading row only.
    void FormatProdGrid();
    // The formats of the weight and share columns, which both set-ups of the grid give,
    // so that a weight worked out in a grid set up empty shows as one loaded does.
    void formatNumberColumns();
    void txtEstWeight_KeyDown();
    // Closes the window through its question and opens a fresh one for the same outlet.
    void reopen();

    // Rows of the grid.
    int dataRows() const;
    bool isVarietyRow(int row) const;
    QString codeAt(int row) const;
    int productRowAbove(int row) const;
    void paintRow(int row, const QColor& fore, const QColor& back, int lastCol = 6);
    // The look of a stored row, as the window loads it and shows it after a save.
    void paintStoredRow(int row, bool product, bool active);
    // The frame's caption: the number of rows in the grid.
    void showRecordCount();
    void markRow(int row);
    // A code cell marked as refused: red on yellow, bold.
    void markCode(int row);
    // Why a row of the grid cannot be stored (no code, or a code another row holds),
    // with its code cells marked; empty when every row can be.
    QString rowThatCannotBeStored();
    // Numbers the product rows 1, 2, ... in grid order; paint marks their number cells.
    void renumberProducts(bool paint);
    // The grid's rows as SaveProd takes them.
    QList<ProductRow> rowsToStore(int estSN) const;
    // What the window shows as read or last saved: the rows by the code each is stored
    // under, and the outlet weight's boxes. A Save writes what differs from it.
    void rememberShown();
    bool weightEdited() const;
    bool adjustedWeightEdited() const;
    // The codes of the product rows whose number differs from the one shown.
    QSet<QString> productsRenumbered(const QList<ProductRow>& rows) const;
    // The records of a grid row that its user changed (a rename changes the product or
    // variety); none when it is as shown. A row added in this window writes both.
    std::optional<ProductParts> partsChanged(int row, const ProductRow& now, const QSet<QString>& renumbered) const;
    std::optional<QDate> dateOfBox() const;
    // The outlet weight box and the adjusted weight box: empty is 0; none, with why in
    // refusal, when it holds no number or one below 0.
    std::optional<double> outletWeightOfBox(QString& refusal) const;
    std::optional<double> adjustedWeightOfBox(QString& refusal) const;
    static std::optional<double> weightOfBox(const QLineEdit& box, const QString& name, const QString& notValid,
                                             QString& refusal);
    QDate productWeightDate() const;

    // Editing (the grid's events).
    void connectGrid();
    bool editorDoubleClicked();
    void fgProd_Click(int row, int col);
    void fgProd_DblClick(int row, int col);
    bool fgProd_MouseDown(QMouseEvent* event);
    void fgProd_StartEdit(int row, int col);
    void fgProd_CellEdit(int row, int col);
    void fgProd_AfterEdit(int row, int col);
    void codeEdited(int row);
    void weightEdited(int row);
    void shareEdited(int row);
    void activeToggled(int row);
    // Re-runs a row's share as if it had just been typed; the check's result. Refused as
    // below 0, the share cell gets held back and the user reads why.
    ShareCheck rerunShare(int row, const QVariant& held);
    QList<ShareRow> shareRows() const;
    // The code cell of row against the other rows: false, with the rows marked and the
    // message shown, when another row holds it; restore goes back into the cell then. A
    // row of 0 checks a code about to be added.
    bool codeIsFree(int row, const QString& code, const QString& restore);
    // A product and its varieties, or a variety alone, take new codes in the grid; each
    // row keeps the code it is stored under for the next Save, which renames them.
    void renameCodes(int row, const QString& oldCode, const QString& newCode);
    // A code typed into row's cell that is not the form of a product's or a variety's
    // code of the row ("Rice/Long-gra"): refused with a message, restore back in the cell.
    bool codeFormRefused(int row, const QString& typed, const QString& restore);
    // The varieties below a product row whose codes follow the product's code from oldCode
    // to newCode, with their new codes.
    QList<std::pair<int, QString>> varietiesRenamed(int row, const QString& oldCode, const QString& newCode) const;
    // A row's code as the database holds it: the code shown, or the one it had before a
    // picked code that Save has not stored yet (kept in the code cell's data).
    QString storedCode(int row) const;
    void keepStoredCode(int row);
    // What the next Save renames first: (stored code, code shown) of every row a pick renamed.
    QList<std::pair<QString, QString>> codesToRename() const;
    // After a save: every row is stored under the code it shows.
    void forgetStoredCodes();
    void chooseVariety(int row, const QString& productPart);
    // SelectVariety under a parent, its "..." listing the classification for a parent code.
    bool selectVariety(const QString& parentCode, const QString& parentDesc, QString& code, QString& desc);
    void openCodePicker(int row);
    // The grid's pop-up menu for a row, its items set for the row; null for the headings.
    QMenu* editMenuFor(int row);

    MainFrame& frame_;
    QGroupBox* weightFrame_;
    QLineEdit* estID_;
    QLineEdit* estName_;
    QLabel* weightDateLabel_;
    QLineEdit* weightDate_;
    QLineEdit* estWeight_;
    QLineEdit* adjWeight_;
    QLineEdit* estSN_;
    QGroupBox* gridFrame_;
    FlexGrid* grid_;
    QGroupBox* buttonFrame_;
    QPushButton* addProduct_;
    QPushButton* addVariety_;
    QPushButton* delete_;
    QPushButton* save_;
    QPushButton* refresh_;
    QPushButton* cancel_;
    QPushButton* priceInput_;
    QMenu* editMenu_ = nullptr;

    // The window's own state.
    bool dirty_ = false;
    bool dirtyBeforeEdit_ = false;
    int prodCount_ = 0;
    QString oldCode_;
    QVariant oldValue_;
    double savedShare_ = 0;
    RefusedValues refused_;
    QPersistentModelIndex pickRow_;  // the code cell whose button opened the picker
    QDate weightsRead_;              // the date of the product weights shown: DefaultWeightDate at loading
    BasketRead read_;                // what the window read of the records its Save writes
    QHash<QString, ProductRow> shownRows_;
    QStringList shownWeight_;  // the outlet weight's, weight date's and adjusted weight's boxes
    bool shown_ = false;
};
