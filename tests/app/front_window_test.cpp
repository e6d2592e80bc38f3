#include "app/main_window.h"
#include "platform/ui/flex_grid.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "tests/app/app_fixture.h"
#include "tests/support/screen/grid_mouse.h"
#include "ui/outlets/outlet_search_window.h"
#include "ui/outlets/outlet_window.h"
#include "ui/prices/outlet_selection_window.h"
#include "ui/prices/period_dialog.h"
#include "ui/shared/notes_editor_dialog.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <functional>

class FrontWindowTest : public ExampleProgramTest {
protected:
    // The desktop gives the main window the focus back once a dialog is gone; the window
    // in front then is the one the focus comes back into.
    void dialogGone() {
        QCoreApplication::processEvents();
        QApplication::setActiveWindow(main);
        QCoreApplication::processEvents();
    }
    std::string describeFront() const {
        QWidget* f = QApplication::focusWidget();
        return "front " + (main->activeChild() ? main->activeChild()->objectName().toStdString() : "none") +
               ", focus " + (f ? f->objectName().toStdString() + " " + f->metaObject()->className() : "none");
    }
};

// The notes editor opened from an outlet window's Notes button or from a note picture of
// the outlet list: the window comes back to the front with the focus once it closed,
// after the list has been searched again.
TEST_P(FrontWindowTest, TheWindowThatOpenedTheNotesComesBack) {
    const struct {
        const char* what;
        std::function<QWidget*()> openNotes;
    } openers[] = {
        {"an outlet window's Notes",
         [this]() -> QWidget* {
             Commands::run(CommandId::LoadOutlet, {5});
             auto* w = qobject_cast<OutletWindow*>(main->activeChild());
             QApplication::setActiveWindow(main);
             QTest::mouseClick(child<QPushButton>(w, "cmdNotes"), Qt::LeftButton);
             return w;
         }},
        {"a note picture of the outlet list",
         [this]() -> QWidget* {
             Commands::run(CommandId::ListAllOutlets);
             auto* w = main->findChild<OutletSearchWindow*>();
             QApplication::setActiveWindow(main);
             FlexGrid& g = *child<FlexGrid>(w, "fg1");
             const QRect cell = g.visualRect(g.model()->index(2, OutletListCol::Notes));
             QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, cell.center());
             QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, cell.center());
             return w;
         }},
    };
    for (const auto& opener : openers) {
        SCOPED_TRACE(opener.what);
        ModalWatch<NotesEditorDialog> editors([](NotesEditorDialog* d) { d->close(); });
        QWidget* w = opener.openNotes();
        ASSERT_NE(w, nullptr);
        dialogGone();
        EXPECT_EQ(editors.seen, 1);
        EXPECT_EQ(main->activeChild(), w) << describeFront();
        EXPECT_TRUE(w->isAncestorOf(QApplication::focusWidget())) << describeFront();
    }
}

// The last row of the list deleted from its pop-up menu: the list in front, the row now
// at that place (the new last one) selected and the list with the focus.
TEST_P(FrontWindowTest, TheSearchWindowComesBackAfterDeletingItsLastRow) {
    Commands::run(CommandId::ListAllOutlets);
    auto* w = main->findChild<OutletSearchWindow*>();
    ASSERT_NE(w, nullptr) << describeFront();
    QApplication::setActiveWindow(main);
    FlexGrid& g = *child<FlexGrid>(w, "fg1");
    const int last = g.rows() - 1;
    shell->program.answers = {QMessageBox::Yes};
    ChooseMenuItem(RightClickRow(g, last), "mnuDel");
    dialogGone();
    EXPECT_EQ(main->activeChild(), w) << describeFront();
    EXPECT_EQ(g.currentRow(), last - 1);
    EXPECT_EQ(QApplication::focusWidget(), &g) << describeFront();
}

// The months of a price workbook asked for and answered with OK or Cancel: the outlet
// selection window comes back to the front with the focus.
TEST_P(FrontWindowTest, TheSelectionWindowComesBackAfterThePeriodDialog) {
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        Commands::run(CommandId::OutletsToExcel);
        auto* w = main->findChild<OutletSelectionWindow*>();
        ASSERT_NE(w, nullptr) << describeFront();
        QApplication::setActiveWindow(main);
        FlexGrid& g = *child<FlexGrid>(w, "fg1");
        ClickCell(g, 1, OutletListCol::Id);
        whenModal<PeriodDialog>([ok](PeriodDialog* d) {
            QTest::mouseClick(child<QPushButton>(d, ok ? "cmdOK" : "Command1"), Qt::LeftButton);
        });
        QTest::mouseClick(child<QPushButton>(w, "cmdXlSheet"), Qt::LeftButton);
        dialogGone();
        EXPECT_EQ(main->activeChild(), w) << describeFront();
        EXPECT_TRUE(w->isAncestorOf(QApplication::focusWidget())) << describeFront();
    }
}

VAD_BOTH_KINDS(FrontWindowTest);
