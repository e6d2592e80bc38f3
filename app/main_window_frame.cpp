// The frame of the main window: menu tree, toolbar and status bar.
#include "app/main_window.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace {

struct Item {
    const char* text;
    const char* control;
    const char* shortcut;
    bool separatorBefore;  // a line between this item and the one above
};

struct Menu {
    const char* text;
    const char* control;
    std::vector<Item> items;
};

const std::vector<Menu>& menuTree() {
    static const std::vector<Menu> tree = {
        {"&File",
         "mnuEstablishment",
         {{"&New", "mnuNewEst", "Ctrl+N", false},
          {"&Open", "mnuOpen", "Ctrl+O", false},
          {"Main Menu", "mnuMain", "Ctrl+M", true},
          {"&Save", "mnuSave", "Ctrl+S", true},
          {"&Delete", "mnuDelete", "Ctrl+D", true},
          {"Print", "mnuPrint", "Ctrl+P", true},
          {"&Close", "mnuClose", "", true},
          {"E&xit", "mnuExit", "", true}}},
        {"&Edit",
         "mnuEdit",
         {{"Outlet", "mnuEst", "", false},
          {"Product", "mnuProduct", "Ctrl+E", true},
          {"Price", "mnuPriceInput", "", true},
          {"Item Weights", "mnuItemWeight", "", true},
          {"Remove Imputed Price", "mnuRemImputed", "", true},
          {"Variety List", "mnuVarietyList", "", true}}},
        {"Data",
         "mnuBar24",
         {{"Pre-Compile Data Check", "mnuDataCheck", "", false},
          {"Data Status Indicator", "MnuchkData", "", true},
          {"Detection of Outliers", "cmdOutliers", "", true},
          {"Cross Outlet Price Comparison", "mnuPriceComparison", "", true},
          {"Generate Average Price", "mnuAvgPrice", "", true},
          {"Activate All Products/Varieties", "mnuAct", "", true}}},
        {"&Utilities",
         "mnuUtilities",
         {{"Open Blank Worksheet", "mnuBlankWorksheet", "", false},
          {"Create Excel for Update", "mnuIMEX", "Ctrl+R", true},
          {"Item Weights Upload Template", "mnuWeightUpload", "", true},
          {"Import Export Classification System", "mnuInOut", "", true},
          {"Review Coding System", "mnuCodingSystem", "", false},
          {"Global Distribute Item Weights", "mnuDistItemWt", "", true},
          {"Global Impute Product Weights", "mnuImputeWeights", "", true},
          {"Review Item Wt Distribution", "mnuReviewItemW", "", true},
          {"Distribute Area Weight", "mnuResetWeight", "", true},
          {"Database Archive", "mnuDBTransition", "", true},
          {"Update Database Table", "mnuUpdate", "", true},
          {"Repair and Compact VAD Database", "mnuDiag", "", false}}},
        {"&Report",
         "mnuReport",
         {{"Preview Data", "mnuPreview", "Ctrl+W", false},
          {"&Compile", "mnuImputation", "Ctrl+I", true},
          {"Time Series Report", "mnuTSR", "", true}}},
        {"&Options",
         "mnuOptions",
         {{"Configure", "mnuConfig", "Ctrl+G", false},
          {"System Reset", "mnuSystemReset", "", true},
          {"Toolbar", "mnuOptionsToolbar", "", true}}},
        {"&Window",
         "mnuWindow",
         {{"&Cascade", "mnuWindowCascade", "", false},
          {"&Tile", "mnuWindowTile", "", false},
          {"&Arrange Icons", "mnuWindowArrange", "", false}}},
        {"&Help",
         "mnuHelp1",
         {{"VOR Ederiv Help", "mnuHelp", "", false},
          {"How to Use Help", "mnuHow", "", false},
          {"About VAD Program...", "mnuAbout", "", true}}},
    };
    return tree;
}

struct Button {
    const char* key;  // empty: a separator
    const char* tip;
    QStyle::StandardPixmap picture;
};

const std::vector<Button>& buttons() {
    static const std::vector<Button> list = {
        {"New", "Create New Outlet", QStyle::SP_FileIcon},
        {"Open", "Open Outlet", QStyle::SP_DialogOpenButton},
        {"Save", "Save to Database", QStyle::SP_DialogSaveButton},
        {"Close", "Close", QStyle::SP_DialogCloseButton},
        {"Edit", "Edit Record", QStyle::SP_FileDialogDetailedView},
        {"Delete", "Delete Record", QStyle::SP_TrashIcon},
        {"Cut", "Cut", QStyle::SP_DialogDiscardButton},
        {"Copy", "Copy", QStyle::SP_FileLinkIcon},
        {"Paste", "Paste", QStyle::SP_DialogApplyButton},
        {"Undo", "Undo", QStyle::SP_ArrowBack},
        {"Refresh", "Refresh", QStyle::SP_BrowserReload},
        {"", "", QStyle::SP_CustomBase},
        {"AddProd", "Add Product", QStyle::SP_FileDialogNewFolder},
        {"AddTrans", "Add Item", QStyle::SP_FileDialogListView},
        {"PriceInput", "Price Input", QStyle::SP_FileDialogContentsView},
        {"", "", QStyle::SP_CustomBase},
        {"CreateEX", "Create Excel Template for Data Input", QStyle::SP_FileDialogStart},
        {"Excel_Update", "Transfer Data to Excel for Update ", QStyle::SP_FileDialogEnd},
        {"In_Out", "Product Classification", QStyle::SP_DirIcon},
        {"", "", QStyle::SP_CustomBase},
        {"Report", "Create Report", QStyle::SP_FileDialogInfoView},
        {"Compile", "Compile CPII Index", QStyle::SP_MediaPlay},
        {"Configure", "System Configuration", QStyle::SP_ComputerIcon},
        {"Print", "Print", QStyle::SP_DriveFDIcon},
        {"Help", "Help", QStyle::SP_DialogHelpButton},
    };
    return list;
}

}  // namespace

void MDIppi::buildMenus() {
    for (const Menu& m : menuTree()) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(m.text));
        menu->setObjectName(QString::fromUtf8(m.control));
        menu->menuAction()->setObjectName(QString::fromUtf8(m.control));
        bool first = true;
        for (const Item& it : m.items) {
            if (it.separatorBefore && !first)
                menu->addSeparator();
            first = false;
            QAction* a = menu->addAction(QString::fromUtf8(it.text));
            const QString control = QString::fromUtf8(it.control);
            a->setObjectName(control);
            if (*it.shortcut)
                a->setShortcut(QKeySequence(QString::fromUtf8(it.shortcut)));
            connect(a, &QAction::triggered, this, [this, control] { runMenuCommand(control); });
        }
        if (QString::fromUtf8(m.control) == QLatin1String("mnuWindow")) {
            // The open child windows follow the three arranging items.
            QMenu* windowMenu = menu;
            QAction* listStart = windowMenu->addSeparator();
            connect(windowMenu, &QMenu::aboutToShow, this, [this, windowMenu, listStart] {
                const QList<QAction*> all = windowMenu->actions();
                for (int i = all.indexOf(listStart) + 1; i < all.size(); ++i)
                    windowMenu->removeAction(all[i]), all[i]->deleteLater();
                int n = 0;
                for (QMdiSubWindow* sub : mdi_->subWindowList()) {
                    QAction* a = windowMenu->addAction(QStringLiteral("&%1 %2").arg(++n).arg(sub->windowTitle()));
                    a->setCheckable(true);
                    a->setChecked(sub == mdi_->activeSubWindow());
                    connect(a, &QAction::triggered, this, [this, sub] { mdi_->setActiveSubWindow(sub); });
                }
            });
        }
    }
    menuItem(QStringLiteral("mnuInOut"))->setVisible(false);
    QAction* toolbarItem = menuItem(QStringLiteral("mnuOptionsToolbar"));
    toolbarItem->setCheckable(true);
    toolbarItem->setChecked(true);
}

void MDIppi::buildToolbar() {
    tbMain_ = addToolBar(QStringLiteral("tbMain"));
    tbMain_->setObjectName(QStringLiteral("tbMain"));
    tbMain_->setMovable(false);
    for (const Button& b : buttons()) {
        const QString key = QString::fromUtf8(b.key);
        if (key.isEmpty()) {
            toolButtons_ << tbMain_->addSeparator();
            continue;
        }
        QAction* a = new QAction(style()->standardIcon(b.picture), key, tbMain_);
        a->setObjectName(key);
        a->setToolTip(QString::fromUtf8(b.tip));
        connect(a, &QAction::triggered, this, [this, key] { tbMain_ButtonClick(key); });
        if (key == QLatin1String("Edit")) {
            auto* drop = new QMenu(tbMain_);
            for (const auto& [text, entryKey] :
                 {std::pair{"Edit Establishment", "EditEst"}, std::pair{"Edit Product", "EditProd"},
                  std::pair{"Edit Price", "EditPrice"}}) {
                QAction* e = drop->addAction(QString::fromUtf8(text));
                e->setObjectName(QString::fromUtf8(entryKey));
                e->setData(QString::fromUtf8(entryKey));  // the tag, equal to the key
                const QString entryText = QString::fromUtf8(text);
                connect(e, &QAction::triggered, this, [this, entryText] { tbMain_ButtonMenuClick(entryText); });
            }
            a->setMenu(drop);
        }
        tbMain_->addAction(a);
        if (a->menu())
            if (auto* tb = qobject_cast<QToolButton*>(tbMain_->widgetForAction(a)))
                tb->setPopupMode(QToolButton::MenuButtonPopup);
        toolButtons_ << a;
    }
}

void MDIppi::buildStatusBar() {
    QStatusBar* sb = statusBar();
    sb->setObjectName(QStringLiteral("sb"));
    for (int i = 1; i <= 8; ++i) {
        auto* label = new QLabel(sb);
        label->setObjectName(QStringLiteral("panel%1").arg(i));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        sb->addWidget(label);
        panels_ << label;
    }
}
