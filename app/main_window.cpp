#include "app/main_window.h"

#include "app/start_menu.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolBar>

namespace {
MDIppi* g_current = nullptr;
}

MDIppi* MDIppi::current() { return g_current; }

MDIppi::~MDIppi() {
    if (g_current == this)
        g_current = nullptr;
}

MDIppi::MDIppi(QWidget* parent) : QMainWindow(parent), mdi_(new QMdiArea(this)) {
    g_current = this;
    setObjectName(QStringLiteral("MDIppi"));
    setWindowTitle(QStringLiteral("Redozaro Varur Aveve Vodezevuzez Model"));
    mdi_->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(mdi_);
    buildMenus();
    buildToolbar();
    buildStatusBar();
    setMinimumSize(kMainWidth, kMainHeight);
    resize(kMainWidth, kMainHeight);
    qApp->installEventFilter(this);
}

QLabel* MDIppi::panel(int number) const {
    return number >= 1 && number <= panels_.size() ? panels_[number - 1] : nullptr;
}

void MDIppi::setStatusText(const QString& text) { panels_[0]->setText(text); }

void MDIppi::showDataSourceKind(int dataSource) {
    const bool file = dataSource == 1;
    if (!file && dataSource != 2 && dataSource != 3)
        return;
    panel(8)->setText(file ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL"));
    for (const char* control : {"mnuDiag", "mnuDBTransition", "mnuUpdate"})
        if (QAction* item = menuItem(QString::fromUtf8(control)))
            item->setEnabled(file);
}

QAction* MDIppi::menuItem(const QString& control) const {
    return findChild<QAction*>(control, Qt::FindChildrenRecursively);
}

QAction* MDIppi::toolButton(const QString& key) const {
    for (QAction* a : toolButtons_)
        if (a->objectName() == key)
            return a;
    return nullptr;
}

QAction* MDIppi::toolButtonAt(int number) const {
    return number >= 1 && number <= toolButtons_.size() ? toolButtons_[number - 1] : nullptr;
}

void MDIppi::setToolButtonsEnabled(int from, int to, bool enabled) {
    for (int n = from; n <= to; ++n)
        if (QAction* a = toolButtonAt(n))
            a->setEnabled(enabled);
}

bool MDIppi::AnyPadsLeft() const {
    try {
        return slots_.anyPadsLeft();
    } catch (...) {
        return false;
    }
}

QString MDIppi::activeChildName() const {
    QMdiSubWindow* sub = mdi_->activeSubWindow();
    return sub && sub->widget() ? sub->widget()->objectName() : QString();
}

QMdiSubWindow* MDIppi::addChild(QWidget* widget) {
    QMdiSubWindow* sub = mdi_->addSubWindow(widget);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    return sub;
}

frmStartMenu* MDIppi::showStartMenu() {
    auto* menu = new frmStartMenu(*this);
    startMenu_ = menu;
    QMdiSubWindow* sub = addChild(menu);
    sub->showMaximized();
    menu->Form_Load();
    return menu;
}

void MDIppi::startClockPanels() {
    if (!clock_) {
        clock_ = new QTimer(this);
        connect(clock_, &QTimer::timeout, this, &MDIppi::updateClockPanels);
        clock_->start(1000);
    }
    updateClockPanels();
}

void MDIppi::updateClockPanels() {
    const QLocale locale = QLocale::system();
    panels_[2]->setText(locale.toString(QDate::currentDate(), QLocale::ShortFormat));
    panels_[3]->setText(locale.toString(QTime::currentTime(), QLocale::ShortFormat));
    panels_[4]->setText(QStringLiteral("CAPS"));
    panels_[5]->setText(QStringLiteral("INS"));
    panels_[5]->setEnabled(insertMode_);
    panels_[6]->setText(QStringLiteral("NUM"));
}

bool MDIppi::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Insert &&
        !static_cast<QKeyEvent*>(event)->isAutoRepeat() && watched == QApplication::focusWidget()) {
        insertMode_ = !insertMode_;
        if (clock_)
            updateClockPanels();
    }
    return QMainWindow::eventFilter(watched, event);
}

void MDIppi::closeActiveChild() {
    if (QMdiSubWindow* sub = mdi_->activeSubWindow())
        sub->close();
}

void MDIppi::closeEvent(QCloseEvent* event) {
    // Every child window may ask about its unsaved changes and stop the close.
    mdi_->closeAllSubWindows();
    if (!mdi_->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    event->accept();
}

void MDIppi::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    layoutPanels();
}

void MDIppi::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Back in the normal state the window takes its standard size again.
    if (event->type() == QEvent::WindowStateChange &&
        !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        resize(kMainWidth, kMainHeight);
}

void MDIppi::layoutPanels() {
    const int width = statusBar()->width();
    for (int i = 0; i < panels_.size(); ++i)
        panels_[i]->setFixedWidth(std::max(0, (i == 0 ? width * 3 : width) / 10 - 4));
}

void MDIppi::MoveProgressBarIntoPanel(QProgressBar* pb, QStatusBar* sb, int pnlIndex) {
    if (!pb || !sb || !pb->parentWidget())
        return;
    QLabel* cell = sb == statusBar() ? panel(pnlIndex) : nullptr;
    if (!cell)
        return;
    const int b = 2;
    cell->setFrameShape(QFrame::NoFrame);
    QWidget* parent = pb->parentWidget();
    const QPoint inParent = parent->mapFromGlobal(cell->mapToGlobal(QPoint(0, 0)));
    pb->setGeometry(inParent.x(), parent->height() - sb->height() + b, cell->width(), sb->height() - b);
    pb->setVisible(true);
    pb->setFocus();
}

frmStartMenu* MDIppi::startMenu() const { return startMenu_.data(); }
