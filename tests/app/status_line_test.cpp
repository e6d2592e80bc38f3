// The status line as a new user sees it in the running program: once a command is done
// it reads "Ready..." again, whatever it said while it worked or at its end; after the
// variety chooser it tells how a variety is chosen.
#include "app/main_window.h"
#include "platform/sheet/sheet_book.h"
#include "platform/ui/flex_grid.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "tests/app/app_fixture.h"
#include "tests/support/screen/grid_mouse.h"
#include "tests/ui/worksheet/worksheet_fixture.h"
#include "ui/products/product_rows.h"
#include "ui/products/product_window.h"
#include "ui/products/variety_picker.h"
#include "ui/shared/progress_window.h"
#include "ui/weights/average_price_dialog.h"
#include "ui/worksheet/worksheet_window.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

const QString kReady = QStringLiteral("Ready...");
const QString kPickVariety = QStringLiteral("Click the grey button to select");

class StatusLine : public ExampleProgramTest {
protected:
    QString status() const { return main->panel(1)->text(); }
    // Waits for the line to come to rest; what it shows then.
    QString atRest() const {
        (void)QTest::qWaitFor([this] { return status() == kReady; }, 3000);
        return status();
    }
    // What the line shows once the looks at it after a command are over.
    QString settled() const {
        QTest::qWait(500);
        return status();
    }
    ProductWindow* products() {
        Commands::run(CommandId::LoadProduct, {1, {}, {}, {}});
        (void)QTest::qWaitFor([this] { return qobject_cast<ProductWindow*>(main->activeChild()) != nullptr; }, 5000);
        return qobject_cast<ProductWindow*>(main->activeChild());
    }
};

TEST_P(StatusLine, ReadsReadyOnceASaveIsDoneAndAfterTheVarietyChooserHowToChoose) {
    ProductWindow* window = products();
    ASSERT_NE(window, nullptr);
    FlexGrid& grid = *child<FlexGrid>(window, "fgProd");

    // The variety chooser of "Add Variety", cancelled.
    {
        ModalWatch<VarietyPicker> chooser(
            [](VarietyPicker* picker) { QTest::mouseClick(child<QPushButton>(picker, "cmdCancel"), Qt::LeftButton); });
        ClickCell(grid, 1, ProductCol::SN);
        QTest::mouseClick(child<QPushButton>(window, "cmdAddTrans"), Qt::LeftButton);
        EXPECT_EQ(chooser.seen, 1);
        EXPECT_EQ(settled(), kPickVariety);

        // The chooser of Edit, Variety List.
        main->menuItem(QStringLiteral("mnuVarietyList"))->trigger();
        EXPECT_EQ(chooser.seen, 2);
        EXPECT_EQ(settled(), kPickVariety);
    }

    // A save of the product window.
    const QString desc = QStringLiteral("Basmati rice, 1 kg bag");
    TypeIntoCell(grid, 1, ProductCol::Desc, desc);
    QTest::mouseClick(child<QPushButton>(window, "cmdSaveProd"), Qt::LeftButton);
    EXPECT_EQ(scalar(QStringLiteral("SELECT [Desc] FROM tblProd WHERE EstSN = 1 AND [Code] = ?"),
                     {grid.text(1, ProductCol::Code)}),
              desc);
    EXPECT_EQ(atRest(), kReady);
}

// While a dialog waits for its user nothing runs: the line says no "please wait"; a box
// at a command's end neither.
TEST_P(StatusLine, ReadsNoPleaseWaitWhileADialogWaitsForItsUser) {
    QString whileAsked;
    whenModal<AveragePriceDialog>([&](AveragePriceDialog* dialog) {
        QCoreApplication::processEvents();
        whileAsked = status();
        QTest::mouseClick(child<QPushButton>(dialog, "cmdCancel"), Qt::LeftButton);
    });
    main->menuItem(QStringLiteral("mnuAvgPrice"))->trigger();
    EXPECT_EQ(whileAsked, kReady);
    EXPECT_EQ(atRest(), kReady);

    // A command's last text gives way to the box it shows at its end.
    whileAsked.clear();
    QDialog box(main);
    box.setObjectName(QStringLiteral("planted"));
    whenModal<QDialog>([&](QDialog* shown) {
        (void)QTest::qWaitFor([&] { return status() == kReady; }, 3000);
        whileAsked = status();
        shown->reject();
    });
    host->setStatus(QStringLiteral("Removing the work files, please wait..."));
    box.exec();
    EXPECT_EQ(whileAsked, kReady);
    EXPECT_EQ(atRest(), kReady);
}

// A distribution started from the item-weight sheet tells its outlets while it runs, and
// the line reads "Ready..." once it has ended.
TEST_P(StatusLine, ReadsReadyAfterADistributionStartedFromTheWorksheet) {
    main->menuItem(QStringLiteral("mnuItemWeight"))->trigger();
    auto* sheet = qobject_cast<WorksheetWindow*>(main->activeChild());
    ASSERT_NE(sheet, nullptr);
    TypeIntoSheet(sheet, QStringLiteral("D2"), QStringLiteral("7"));
    shell->program.answers = {QMessageBox::Yes};
    QStringList told;
    QTimer listen;
    QObject::connect(&listen, &QTimer::timeout, [&] {
        if (told.value(told.size() - 1) != status())
            told << status();
    });
    listen.start(1);
    sheet->menuItem(QStringLiteral("mnuFileSaveDB"))->trigger();
    listen.stop();
    EXPECT_TRUE(shell->program.texts().join('|').contains(QStringLiteral("distribute the item weights")))
        << shell->program.texts().join('|').toStdString();
    EXPECT_TRUE(told.join('|').contains(QStringLiteral("Processing weights for outlet: ")))
        << told.join('|').toStdString();
    EXPECT_EQ(atRest(), kReady) << told.join('|').toStdString();
    sheet->book().setChanged(false);
}

// While a command's progress window shows, the status line names the command (the
// window's caption, then the command's own texts), never "Ready...", also in a wait on
// the server; it reads "Ready..." once the command is over.
TEST_P(StatusLine, NamesTheCommandWhileItsProgressWindowShows) {
    shell->program.answers = {QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes};
    QStringList whileShown;
    QString firstCaption;
    QTimer listen;
    QObject::connect(&listen, &QTimer::timeout, [&] {
        if (!ProgressWindowShowing())
            return;
        if (firstCaption.isEmpty())
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QStringLiteral("frmProgbar") && w->isVisible())
                    firstCaption = w->windowTitle();
        if (whileShown.value(whileShown.size() - 1) != status())
            whileShown << status();
    });
    listen.start(1);
    ChooseFromMenuBar(*main, main->menuItem(QStringLiteral("mnuDistItemWt")));
    listen.stop();
    ASSERT_FALSE(whileShown.isEmpty()) << shell->program.texts().join('|').toStdString();
    EXPECT_EQ(whileShown.first(), firstCaption) << whileShown.join('|').toStdString();
    EXPECT_FALSE(whileShown.contains(kReady)) << whileShown.join('|').toStdString();
    EXPECT_FALSE(whileShown.contains(QString())) << whileShown.join('|').toStdString();
    EXPECT_EQ(atRest(), kReady) << whileShown.join('|').toStdString();
}

VAD_BOTH_KINDS(StatusLine);

}  // namespace
