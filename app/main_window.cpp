#include "app/main_window.h"

#include "app/alt_keys.h"
#include "app/start_menu_window.h"
#include "shell/window_sizes.h"
#include "ui/outlets/outlet_slots.h"
#include "ui/shared/child_window.h"
#include "ui/shared/whole_text_box.h"
#include "ui/worksheet/worksheet_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolBar>

namespace {

// The frame of a window in the main area. When it closes in front, the window that was
// under it comes to the front (the area activates by history) and, once the close is
// over, shows what is stored now.
class ChildFrame final : public QMdiSubWindow {
public:
    explicit ChildFrame(QMdiArea* area) : area_(area) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        const bool inFront = area_->currentSubWindow() == this;
        QMdiSubWindow::closeEvent(event);
        if (!event->isAccepted() || !inFront)
            return;
        QMdiSubWindow* next = area_->currentSubWindow();
        auto* window = next ? qobject_cast<ChildWindow*>(next->widget()) : nullptr;
        if (!window)
            return;
        QPointer<ChildWindow> under(window);
        QTimer::singleShot(0, window, [under] {
            if (under && !under->isClosing())
                under->cameBackToFront();
        });
    }

private:
    QMdiArea* area_;
};

// The items of a menu and of its sub-menus.
QList<QAction*> itemsOf(const QMenu* menu) {
    QList<QAction*> items;
    for (QAction* a : menu->actions())
        if (a->menu())
            items << itemsOf(a->menu());
        else if (!a->isSeparator())
            items << a;
    return items;
}

}  // namespace

MainWindow::MainWindow(EngineContext& context, QWidget* parent)
    : QMainWindow(parent), context_(context), mdi_(new QMdiArea(this)) {
    setObjectName(QStringLiteral("MDIppi"));
    showLineBoxesFromTheirStart();
    setWindowTitle(QStringLiteral("Redozaro Varur Aveve Vodezevuzez Model"));
    mdi_->setObjectName(QStringLiteral("mdiArea"));
    // A window that closes gives the front back to the one that was there before it.
    mdi_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setCentralWidget(mdi_);
    buildMenus();
    buildToolbar();
    buildStatusBar();
    provideOwnCommands();
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this] { showMenusInFront(); });
    setMinimumSize(kStandardWidth, kStandardHeight);
    resize(kStandardWidth, kStandardHeight);
    qApp->installEventFilter(this);
    qApp->installEventFilter(new AltKeysTypeNothing(this));
}

QLabel* MainWindow::panel(int number) const {
    return number >= 1 && number <= panels_.size() ? panels_[number - 1] : nullptr;
}

void MainWindow::setStatusText(const QString& text) { panels_[0]->setText(text); }

void MainWindow::showDataSourceKind(int dataSource) {
    const bool file = dataSource == 1;
    if (!file && dataSource != 2 && dataSource != 3)
        return;
    panel(8)->setText(file ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL"));
    for (const char* control : {"mnuDiag", "mnuDBTransition", "mnuUpdate"})
        if (QAction* item = menuItem(QString::fromUtf8(control)))
            item->setEnabled(file);
}

QAction* MainWindow::menuItem(const QString& control) const {
    // The main window's own items only: a child window's menus have their own names.
    return menuBar()->findChild<QAction*>(control, Qt::FindChildrenRecursively);
}

QAction* MainWindow::toolButton(const QString& key) const {
    for (QAction* a : toolButtons_)
        if (a->objectName() == key)
            return a;
    return nullptr;
}

QAction* MainWindow::toolButtonAt(int number) const {
    return number >= 1 && number <= toolButtons_.size() ? toolButtons_[number - 1] : nullptr;
}

void MainWindow::setToolButtonsEnabled(int from, int to, bool enabled) {
    for (int n = from; n <= to; ++n)
        if (QAction* a = toolButtonAt(n))
            a->setEnabled(enabled);
}

void MainWindow::setMenuEnabled(MenuItem item, bool enabled) {
    const char* control = "";
    switch (item) {
    case MenuItem::Save: control = "mnuSave"; break;
    case MenuItem::Delete: control = "mnuDelete"; break;
    case MenuItem::Print: control = "mnuPrint"; break;
    case MenuItem::MainMenu: control = "mnuMain"; break;
    case MenuItem::Edit: control = "mnuEdit"; break;
    case MenuItem::Close: control = "mnuClose"; break;
    }
    if (QAction* action = menuItem(QString::fromLatin1(control)))
        action->setEnabled(enabled);
}

bool MainWindow::AnyPadsLeft() const { return OutletSlots::AnyPadsLeft(); }

QString MainWindow::activeChildName() const {
    const QWidget* window = activeChild();
    return window ? window->objectName() : QString();
}

QWidget* MainWindow::activeChild() const {
    // The current sub-window stays the one in front while a dialog of ours has the focus.
    QMdiSubWindow* sub = mdi_->currentSubWindow();
    return sub ? sub->widget() : nullptr;
}

QMdiSubWindow* MainWindow::showChild(QWidget* window, Show how) {
    auto* sub = new ChildFrame(mdi_);
    sub->setWidget(window);
    mdi_->addSubWindow(sub);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    connect(sub, &QMdiSubWindow::windowStateChanged, this, [this] { showMenusInFront(); });
    if (how == Show::Maximized)
        sub->showMaximized();
    else
        sub->show();
    // A newly shown child window is the one in front, and holds the focus: the window
    // system, when it hands the program's window the focus later, gives it back to the
    // focus widget there, and that must not be in the window the click came from.
    mdi_->setActiveSubWindow(sub);
    if (!sub->isAncestorOf(focusWidget()))
        sub->setFocus(Qt::OtherFocusReason);
    return sub;
}

WorksheetPage* MainWindow::openCleanWorksheet(const QString& sheetTitle) {
    return WorksheetWindow::openCleanForSheet(context_, *this, sheetTitle);
}

void MainWindow::setChildMenus(QWidget* window, const QList<QMenu*>& menus) {
    QList<QPointer<QMenu>>& kept = childMenus_[window];
    kept.clear();
    for (QMenu* menu : menus) {
        kept << menu;
        if (menu->objectName() == QLatin1String("mnuWindow"))
            buildWindowList(menu);
    }
    connect(window, &QObject::destroyed, this, [this, window] {
        childMenus_.remove(window);
        showMenusInFront();
    });
    showMenusInFront();
}

void MainWindow::showMenusInFront() {
    // A minimised window is in front of none: the main window's own menus show then.
    QMdiSubWindow* front = mdi_->currentSubWindow();
    QList<QAction*> wanted;
    if (front && !front->isMinimized())
        for (const QPointer<QMenu>& menu : childMenus_.value(front->widget()))
            if (menu)
                wanted << menu->menuAction();
    keepOwnShortcuts(wanted);
    if (wanted.isEmpty())
        wanted = ownMenus_;
    QMenuBar* bar = menuBar();
    if (bar->actions() == wanted)
        return;
    for (QAction* shown : bar->actions())
        bar->removeAction(shown);
    bar->addActions(wanted);
}

void MainWindow::keepOwnShortcuts(const QList<QAction*>& childMenus) {
    // While a window's own menus show in place of the main window's, the main window's
    // items keep their keys, but for the keys the window's own items take.
    QList<QKeySequence> taken;
    for (const QAction* menu : childMenus)
        for (const QAction* item : itemsOf(menu->menu()))
            if (!item->shortcut().isEmpty())
                taken << item->shortcut();
    for (const QAction* menu : std::as_const(ownMenus_))
        for (QAction* item : itemsOf(menu->menu())) {
            if (item->shortcut().isEmpty())
                continue;
            const bool kept = !childMenus.isEmpty() && !taken.contains(item->shortcut());
            if (kept && !actions().contains(item))
                addAction(item);
            else if (!kept && actions().contains(item))
                removeAction(item);
        }
}

void MainWindow::activateChild(QWidget* window) {
    if (window)
        ChildWindow::bringToFront(*window);
}

StartMenuWindow* MainWindow::showStartMenu() {
    // One Main Menu: the open one comes to the front.
    if (StartMenuWindow* open = startMenu()) {
        activateChild(open);
        return open;
    }
    auto* menu = new StartMenuWindow(context_, *this);
    startMenu_ = menu;
    showChild(menu, Show::Maximized);
    menu->Form_Load();
    return menu;
}

void MainWindow::startClockPanels() {
    if (!clock_) {
        clock_ = new QTimer(this);
        connect(clock_, &QTimer::timeout, this, &MainWindow::updateClockPanels);
        clock_->start(1000);
    }
    updateClockPanels();
}

void MainWindow::updateClockPanels() {
    const QLocale locale = QLocale::system();
    panels_[2]->setText(locale.toString(QDate::currentDate(), QLocale::ShortFormat));
    panels_[3]->setText(locale.toString(QTime::currentTime(), QLocale::ShortFormat));
    panels_[4]->setText(QStringLiteral("CAPS"));
    panels_[5]->setText(QStringLiteral("INS"));
    panels_[5]->setEnabled(insertMode_);
    panels_[6]->setText(QStringLiteral("NUM"));
    layoutPanels();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Insert &&
        !static_cast<QKeyEvent*>(event)->isAutoRepeat() && watched == QApplication::focusWidget()) {
        insertMode_ = !insertMode_;
        if (clock_)
            updateClockPanels();
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeActiveChild() {
    if (QMdiSubWindow* sub = mdi_->activeSubWindow())
        sub->close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // File > Exit comes here too. Every window with unsaved changes is asked before any
    // closes, and a Cancel keeps them all; a window whose operation is under way stays
    // until the program's end stops it. Once all have answered, the program ends whatever
    // a window still does.
    QList<ChildWindow*> windows;
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        if (auto* window = qobject_cast<ChildWindow*>(sub->widget()))
            windows << window;
    const bool agreed = ChildWindow::closeTogether(windows, [this] {
        for (QMdiSubWindow* sub : mdi_->subWindowList())
            if (const auto* window = qobject_cast<ChildWindow*>(sub->widget()); !window || !window->isBusy())
                sub->close();
        return true;
    });
    if (!agreed) {
        event->ignore();
        return;
    }
    event->accept();
    emit closing();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    layoutPanels();
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Back in the normal state the window takes its standard size again.
    if (event->type() == QEvent::WindowStateChange &&
        !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        resize(kStandardWidth, kStandardHeight);
}

void MainWindow::layoutPanels() {
    const int width = statusBar()->width();
    // Each panel its share of the bar, and never less than its text (the date, the time)
    // needs; the status text takes what the others leave.
    for (int i = 1; i < panels_.size(); ++i) {
        QLabel& panel = *panels_[i];
        const int text = panel.fontMetrics().horizontalAdvance(panel.text()) + panel.contentsMargins().left() +
                         panel.contentsMargins().right() + 2 * panel.margin() + panel.fontMetrics().averageCharWidth();
        panel.setFixedWidth(std::max(width / 10 - 4, text));
    }
    panels_[0]->setFixedWidth(std::max(0, width * 3 / 10 - 4));
}

StartMenuWindow* MainWindow::startMenu() const {
    return startMenu_ && !startMenu_->isClosed() ? startMenu_.data() : nullptr;
}
