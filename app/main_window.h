#pragma once

#include "ui/shared/main_frame.h"

#include <QCoreApplication>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QVector>

class QAction;
class QLabel;
class QMenu;
class QMdiArea;
class QMdiSubWindow;
class QTimer;
class QToolBar;
class StartMenuWindow;
struct CommandAction;
struct EngineContext;

// The main window ("MDIppi"): the multiple-document frame with the menu bar, the
// toolbar "tbMain" and the status bar "sb" of eight panels, inside which most windows
// open. Its menus, toolbar and start menu come from the command table; it provides its
// own commands (start menu, closing, arranging, help, About) while it lives.
class MainWindow
    : public QMainWindow
    , public MainFrame {
    Q_OBJECT
public:
    explicit MainWindow(EngineContext& context, QWidget* parent = nullptr);
    ~MainWindow() override;

    QMdiArea* mdiArea() const { return mdi_; }

    // Start-up: fixes the data folder, writes the first-run settings or builds the live
    // connection, sets the toolbar and status bar and shows the start menu. Runs no query.
    void MDIForm_Load(const QString& programDir = QCoreApplication::applicationDirPath());
    // True while an outlet window is open.
    bool AnyPadsLeft() const;

    // Status bar panels, numbered from 1.
    QLabel* panel(int number) const;
    void setStatusText(const QString& text);  // panel 1
    // Panels 3 to 7 show the date, the time and the key states from now on.
    void startClockPanels();

    // Menu items by their control name ("mnuNewEst"), toolbar buttons by key or number.
    QAction* menuItem(const QString& control) const;
    QAction* toolButton(const QString& key) const;
    QAction* toolButtonAt(int number) const;
    QToolBar* toolbar() const { return tbMain_; }

    // Commands.
    void tbMain_ButtonClick(const QString& key);
    void tbMain_ButtonMenuClick(const QString& text);
    // Runs what a place of the menus, toolbar or start menu names.
    void runAction(const CommandAction& action, const QString& toolKey = {});

    // A new start menu as a maximised child window.
    StartMenuWindow* showStartMenu();
    StartMenuWindow* startMenu() const;
    // The name of the active child window; empty when none.
    QString activeChildName() const;

    // MainFrame.
    QMdiSubWindow* showChild(QWidget* window, Show how) override;
    void activateChild(QWidget* window) override;
    QWidget* activeChild() const override;
    void setMenuEnabled(MenuItem item, bool enabled) override;
    void setToolButtonsEnabled(int from, int to, bool enabled) override;
    void showDataSourceKind(int dataSource) override;
    QWidget* frameWidget() override { return this; }
    void setChildMenus(QWidget* window, const QList<QMenu*>& menus) override;
    WorksheetPage* openCleanWorksheet(const QString& sheetTitle) override;

signals:
    // The program ends: the user closed the main window (its close box or File > Exit)
    // and every child window with unsaved changes agreed (program_run.cpp).
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildWindowList(QMenu* windowMenu);
    // The menus of the window in front, or the main window's own.
    void showMenusInFront();
    // The main window's items answer their keys while childMenus show in their place.
    void keepOwnShortcuts(const QList<QAction*>& childMenus);
    void buildToolbar();
    void buildStatusBar();
    void layoutPanels();
    void updateClockPanels();
    void provideOwnCommands();
    void runMenuCommand(const QString& control, const CommandAction& action, bool errorsIgnored);
    void closeActiveChild();
    void tileWindows();
    void arrangeIcons();
    void activateAllProducts();
    void systemReset();
    void toggleToolbar();

    EngineContext& context_;
    QMdiArea* mdi_;
    QToolBar* tbMain_ = nullptr;
    QVector<QLabel*> panels_;
    QVector<QAction*> toolButtons_;  // by number - 1; separators included
    QStringList ownCommands_;
    QTimer* clock_ = nullptr;
    bool insertMode_ = true;
    QList<QAction*> ownMenus_;  // the main window's own top menus, in order
    QHash<QWidget*, QList<QPointer<QMenu>>> childMenus_;
    QPointer<StartMenuWindow> startMenu_;
};
