/*
 * Keeps one compilation window in the main window and opens every report it hands over as a
 * further maximized window. Both registered commands go through ShowCompileWindow, so the preview
 * command also works when no compilation window is open yet: one is made and loaded before its OK
 * step runs.
 */
#include "app/compile_commands.h"

#include "app/app_commands.h"
#include "app/main_window.h"
#include "ui/compile/frm_compile1.h"
#include "ui/compile/frm_report.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// The menus a compilation or report window works with; a report window edits too.
void EnableReportMenus(MDIppi& main, bool edit) {
    for (const char* name : {"mnuSave", "mnuPrint", "mnuMain"})
        if (QAction* item = main.menuItem(QString::fromLatin1(name)))
            item->setEnabled(true);
    // A compilation window leaves mnuEdit as it was; only a report switches it on.
    if (QAction* item = main.menuItem(QStringLiteral("mnuEdit")); item && edit)
        item->setEnabled(true);
    if (QAction* item = main.menuItem(QStringLiteral("mnuDelete")))
        item->setEnabled(false);
}

// The one compilation window: shown again when open, else made and loaded.
frmCompile1* ShowCompileWindow(MDIppi& main) {
    if (frmCompile1* open = frmCompile1::instance()) {
        // Without a subwindow around it, the open window is returned but not brought to the front.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(open->parentWidget()))
            main.mdiArea()->setActiveSubWindow(sub);
        return open;
    }
    auto* window = new frmCompile1;
    // Set before Form_Load; it holds main by reference, so main must outlive the window.
    window->showReport = [&main](frmReport* report) {
        main.addChild(report)->showMaximized();
        EnableReportMenus(main, true);
    };
    main.addChild(window)->showMaximized();
    EnableReportMenus(main, false);
    window->Form_Load();
    return window;
}

}  // namespace

void provideCompileCommands(MDIppi& main) {
    AppCommands::provide(QStringLiteral("frmCompile1"), [&main](const QString&) { ShowCompileWindow(main); });
    AppCommands::provide(QStringLiteral("frmCompile1.cmdOK_Click"),
                         [&main](const QString&) { ShowCompileWindow(main)->cmdOK_Click(); });
}
