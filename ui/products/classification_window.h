#pragma once

#include "ui/shared/child_window.h"

#include <functional>

class FlexGrid;
class MainFrame;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QueryResult;

// The columns of the classification list ("vsfg").
namespace ClassificationCol {
enum : int { Code = 0, Coicop, Level, Title, Count };
}

// The product row a pick is for, as the window that asked hands it over: whether that
// window still takes a pick (open and not closing) and what it does with the code and
// description picked.
struct ProductCodeRequest {
    std::function<bool()> takesPick;
    std::function<void(const QString& code, const QString& desc)> apply;
};

// "Select a Product" ("frmSelectProd"): the COICOP-ICP classification as a tree of nodes
// and structured product descriptions, listed whole or searched by code or word. A
// level-7 description picked there becomes a product code and description: for the
// product window row whose code button opened the picker, or for a new variety chooser.
// One window at a time; it does not block the window that opened it.
class ClassificationWindow : public ChildWindow {
    Q_OBJECT
public:
    // What a pick is for (the picker context).
    enum class Purpose {
        Review = 0,         // opened to look: a pick applies nothing
        Search = 7,         // a word was searched while reviewing: a pick applies nothing
        VarietyParent = 8,  // a parent code for a new variety chooser
        ProductGrid = 9,    // the code of the opener's product row
    };

    ClassificationWindow(EngineContext& context, MainFrame& frame, QWidget* parent = nullptr);

    // "Review Coding System": the window, loaded when none is open, for looking only.
    static ClassificationWindow* OpenForReview(EngineContext& context, MainFrame& frame);
    // modZORVMain.ShowCodeSelector: the window for the product row whose code button the
    // user pressed; a pick applies to that row alone, through the request.
    static ClassificationWindow* ShowCodeSelector(EngineContext& context, MainFrame& frame,
                                                  const ProductCodeRequest& request);
    // The variety chooser's "..." (and the coding system chooser's OK): lists the
    // classification for a parent code; opens the window when none is open.
    static ClassificationWindow* ListForVarietyParent(EngineContext& context, MainFrame& frame,
                                                      const QString& strProdDef = QStringLiteral("ICPSPD"));
    // ListForVarietyParent as the variety chooser's "..." runs it.
    static std::function<void()> parentCodeList(EngineContext& context, MainFrame& frame);

    // Lists the classification: all of it, or what matches the search box.
    void ListAll(const QString& strProdDef);
    void cmdListAll_Click();
    void cmdSearch_Click();
    void cmdCancel_Click();
    // modZORVMain.ApplySelectedCode: the selected description, for what the picker serves.
    void ApplySelectedCode();
    // "Explanatory Note" of the pop-up menu.
    void mnuNote_Click();

    Purpose purpose() const { return purpose_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void serve(Purpose purpose, const ProductCodeRequest& request = {});
    // The search box's text without the blanks around it: a code or word typed with a
    // blank after it finds what it finds without.
    QString keyWords() const;
    bool CheckResult(const QueryResult& result);
    void PopGrid(const QueryResult& result);
    void showList(bool shown);
    bool servesProductGrid() const;
    // The menu of the right button, its "Select" shown when the pick serves the product grid.
    QMenu* noteMenu();

    MainFrame& frame_;
    QGroupBox* searchFrame_;
    QLineEdit* search_;
    QPushButton* searchButton_;
    QPushButton* listAll_;
    QPushButton* cancel_;
    QGroupBox* listFrame_;
    FlexGrid* grid_;
    QMenu* noteMenu_;
    Purpose purpose_ = Purpose::Review;
    ProductCodeRequest request_;
};
