#include "tests/ui/worksheet/worksheet_fixture.h"

#include "platform/sheet_view/sheet_table_view.h"
#include "platform/sheet_view/sheet_widget.h"
#include "ui/worksheet/default_printer.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>

void WorksheetTest::SetUp() {
    DefaultPrinter::setSource([this] { return printer; });
    QApplication::clipboard()->clear();
    window = open();
    // Shortcuts reach the window while the focus is in it.
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    window->ss()->view()->setFocus();
}

void WorksheetTest::TearDown() {
    // Nothing is asked while the frame closes the window at the end.
    if (window)
        window->book().setChanged(false);
    DefaultPrinter::setSource({});
}

void WorksheetTest::choose(const char* control) {
    QAction* item = window->menuItem(QString::fromLatin1(control));
    ASSERT_NE(item, nullptr) << control;
    ASSERT_TRUE(item->isEnabled()) << control;
    item->trigger();
}

void WorksheetTest::typeInto(QWidget* widget, const QString& text) { QTest::keyClicks(widget, text); }

void WorksheetTest::openEditMenu() {
    for (QMenu* menu : window->menus())
        if (menu->objectName() == QLatin1String("mnuEdit"))
            emit menu->aboutToShow();
}
