#pragma once

#include "app/outlet_slots.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QPointer>
#include <QVector>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QProgressBar;
class QStatusBar;
class QTimer;
class QToolBar;
class frmStartMenu;

// The main window: the multiple-document frame with the menu bar, the toolbar "tbMain"
// and the status bar "sb" of eight panels, inside which most windows open.
class MDIppi : public QMainWindow {
    Q_OBJECT
public:
    explicit MDIppi(QWidget* parent = nullptr);
    ~MDIppi() override;

    // The program's main window, for the windows that open inside it; null before.
    static MDIppi* current();

    QMdiArea* mdiArea() const { return mdi_; }

    // Start-up: fixes the data folder, writes the first-run settings or builds the live
    // connection, sets the toolbar and status bar and shows the start menu. Runs no query.
    void MDIForm_Load(const QString& programDir = QCoreApplication::applicationDirPath());
    bool AnyPadsLeft() const;
    OutletSlots& outletSlots() { return slots_; }

    // Status bar panels, numbered from 1.
    QLabel* panel(int number) const;
    void setStatusText(const QString& text);  // panel 1
    // Panels 3 to 7 show the date, the time and the key states from now on.
    void startClockPanels();
    // Panel 8 names the database kind of a known data source (1 file, 2 or 3 server); the
    // maintenance items work on a file database only. Other values change nothing.
    void showDataSourceKind(int dataSource);

    // Menu items by their control name ("mnuNewEst"), toolbar buttons by key or number.
    QAction* menuItem(const QString& control) const;
    QAction* toolButton(const QString& key) const;
    QAction* toolButtonAt(int number) const;
    QToolBar* toolbar() const { return tbMain_; }
    void setToolButtonsEnabled(int from, int to, bool enabled);

    // Commands.
    void runMenuCommand(const QString& control);
    void tbMain_ButtonClick(const QString& key);
    void tbMain_ButtonMenuClick(const QString& text);
    void mnuGuide_Click();
    void mnuSystemReset_Click();
    void MoveProgressBarIntoPanel(QProgressBar* pb, QStatusBar* sb, int pnlIndex);

    // A new start menu as a maximised child window.
    frmStartMenu* showStartMenu();
    frmStartMenu* startMenu() const;
    // The name of the active child window; empty when none.
    QString activeChildName() const;
    QMdiSubWindow* addChild(QWidget* widget);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildStatusBar();
    void layoutPanels();
    void updateClockPanels();
    void closeActiveChild();
    void arrangeIcons();

    QMdiArea* mdi_;
    QToolBar* tbMain_ = nullptr;
    QVector<QLabel*> panels_;
    QVector<QAction*> toolButtons_;  // by number - 1; separators included
    QTimer* clock_ = nullptr;
    bool insertMode_ = true;
    OutletSlots slots_;
    QPointer<frmStartMenu> startMenu_;
};

// The window's standard size: 10605 by 7350 twips at 96 dots per inch.
inline constexpr int kMainWidth = 707;
inline constexpr int kMainHeight = 490;
