/*
 * Drives a window that searches for outlets, lists them in a grid, lets them be ticked and makes
 * an Excel workbook from the ticked ones. The fixture opens the window in arrange(), so a test
 * begins with nothing searched yet. A search ends in a filled grid, in a hidden grid with a
 * caption, or in a message box, which the tests read through grid(), caption() and program. The
 * path of the last workbook lives behind gExcelFile(), and workbookRows() reads that file back
 * through Python, so the contents are checked in the file and not in the window.
 */
#include "platform/ui/flex_grid.h"
#include "tests/engine/store/basket_fixture.h"
#include "tests/support/python_runner.h"
#include "tests/support/screen/controls.h"
#include "tests/support/screen/grid_mouse.h"
#include "tests/support/screen/program_state_guard.h"
#include "tests/support/screen/recording_frame.h"
#include "ui/prices/outlet_selection_window.h"
#include "ui/prices/period_dialog.h"
#include "ui/shared/excel_export.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString kNoKey = QStringLiteral("Please input the key word for search.");
const QString kNone = QStringLiteral("No record has been found.");
const QString Rice = QStringLiteral("01.1.1");
const QString RiceA = QStringLiteral("01.1.1a");

// 57 outlets: "Xeno Mart" (1), "Yellow Shop" (2, not reporting), "Zulu Store" (3) and
// "Market 4" to "Market 57"; outlets 1 and 2 have a basket with weights and a price.
class OutletSelectionScreen : public BasketTest {
protected:
    void arrange() override {
        const char* names[] = {"Xeno Mart", "Yellow Shop", "Zulu Store"};
        // Outlet 2 gets a 2 where the others get a 5, which makes it the one listed in grey. The
        // first letters X, Y and Z let a search by letter tell three outlets from the Market ones.
        for (int sn = 1; sn <= 57; ++sn)
            addOutlet(sn, sn == 2 ? 2 : 5,
                      sn <= 3 ? QString::fromLatin1(names[sn - 1]) : QStringLiteral("Market %1").arg(sn));
        // The one outlet given a note here; a test compares its picture in column 2 with that of a
        // row without a note.
        exec(QStringLiteral("UPDATE tblEst SET EstNote = 'call first' WHERE EstSN = 3"));
        // Both baskets hold the same two codes, so an outlet fills two rows of the workbook. The
        // prices, 1.5 * 1 = 1.5 and 1.5 * 2 = 3.0, tell a test whose row it is reading.
        for (int sn : {1, 2}) {
            addOutletWeight(sn, 10);
            addProd(sn, Rice, 1, 1, QStringLiteral("Rice"));
            addProd(sn, RiceA, 0, 1, QStringLiteral("Long grain"));
            addWeight(sn, Rice, 16, 1);
            addWeight(sn, RiceA, 8, 1);
            addPrice(sn, RiceA, QDate(2024, 3, 1), 1.5 * sn);
        }
        // The variable belongs to the whole process, so its value is kept for TearDown(). Until
        // then it names this test's own temporary directory, and it does so before the window
        // opens.
        savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", tmp.path().toUtf8());
        window = OutletSelectionWindow::open(ctx, frame);
    }
    void TearDown() override {
        // The window goes before the frame and the base class's part. If it has already been
        // deleted, the QPointer is null and the delete does nothing.
        delete window.data();
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
        BasketTest::TearDown();
    }
    void click(const char* control) { clickButton(window, QString::fromLatin1(control)); }
    FlexGrid* grid() const { return child<FlexGrid>(window, QStringLiteral("fg1")); }
    QString caption() const { return child<QGroupBox>(window, QStringLiteral("Frame2"))->title(); }
    // A hidden grid counts as an empty list, whatever rows it still has. Names are read from row 1
    // on, since row 0 holds the headings.
    QStringList listedNames() const {
        QStringList names;
        if (grid()->isHidden())
            return names;
        for (int r = 1; r < grid()->rows(); ++r)
            names << grid()->text(r, 1);
        return names;
    }
    // indexOf() counts from 0 and gives -1 for an absent name, so the first outlet gives row 1 and
    // a missing one gives 0, which is the heading row. Check that a name is listed before using
    // the result as a row to tick.
    int rowOf(const QString& name) const { return int(listedNames().indexOf(name)) + 1; }
    // The rows of the last workbook below its headings, columns A to J, as openpyxl reads them.
    static QJsonArray workbookRows() {
        // Reading starts at row 3, below two heading rows, and ends at column 10, so index 0 of a
        // row is column A and index 9 is column J. The path reaches the script as its first
        // argument.
        return RunPythonJson(QStringLiteral(R"PY(
import sys, json, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps([[c.value for c in r] for r in ws.iter_rows(min_row=3, max_col=10)]))
)PY"),
                             {gExcelFile()})
            .array();
    }

    ProgramStateGuard program;
    RecordingFrame frame;
    QPointer<OutletSelectionWindow> window;
    QTemporaryDir tmp;
    QByteArray savedRuntime;
};

TEST_P(OutletSelectionScreen, SearchesAsTheUserTypes) {
    if (IsSkipped() || HasFatalFailure())
        return;
    // Hidden means that the search ran and found nothing; Refused means that the window asked for
    // a key word instead.
    enum Outcome { Listed, Hidden, Refused };
    struct Case {
        const char* option;
        const char* box;
        const char* key;
        Outcome outcome;
        QStringList names;
    };
    // Blanks are not treated alike: under optEstID, optKeyword and optInd they are searched for
    // and find nothing, while under optDistrict they are refused like an empty key. Letters act as
    // a set of first letters, so XYZ finds three outlets and ABCDEFG none, as the other names
    // start with M. The key shop finds Yellow Shop in spite of the capital.
    const Case cases[] = {
        {"optEstID", "txtEstID", "   ", Hidden, {}},
        {"optEstID", "txtEstID", "", Refused, {}},
        {"optEstID", "txtEstID", "O-0003", Listed, {"Zulu Store"}},
        {"optKeyword", "txtKeyword", "  ", Hidden, {}},
        {"optKeyword", "txtKeyword", "shop", Listed, {"Yellow Shop"}},
        {"optInd", "txtInd", "  ", Hidden, {}},
        {"optDistrict", "txtDistrict", "  ", Refused, {}},
        {"optAph", "txtLetter", "", Refused, {}},
        {"optAph", "txtLetter", "XYZ", Listed, {"Xeno Mart", "Yellow Shop", "Zulu Store"}},
        {"optAph", "txtLetter", "ABCDEFG", Hidden, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " \"" + c.key + "\"");
        click(c.option);
        // Cleared after the option is clicked, so only the boxes raised by cmdGo are compared.
        program.clear();
        child<QLineEdit>(window, QString::fromLatin1(c.box))->setText(QString::fromLatin1(c.key));
        click("cmdGo");
        switch (c.outcome) {
        case Refused:
            EXPECT_EQ(program.texts(), QStringList{kNoKey});
            EXPECT_EQ(grid()->rows(), 1);
            break;
        case Hidden:
            EXPECT_TRUE(program.texts().isEmpty());
            EXPECT_TRUE(grid()->isHidden());
            EXPECT_EQ(caption(), kNone);
            break;
        case Listed:
            EXPECT_TRUE(program.texts().isEmpty());
            EXPECT_EQ(listedNames(), c.names);
            break;
        }
    }
}

TEST_P(OutletSelectionScreen, ListsAllWithGreyRowsNotesAndTicksThatALastColumnChangeClears) {
    if (IsSkipped() || HasFatalFailure())
        return;
    // This option lists the outlets at once, without cmdGo.
    clickButton(window, "optListall");
    // 57 outlets and the heading row.
    EXPECT_EQ(grid()->rows(), 58);
    EXPECT_TRUE(caption().endsWith(QStringLiteral("total 57 records")));
    EXPECT_EQ(grid()->text(0, 4), QStringLiteral("Area (Weights)"));
    const int yellow = rowOf(QStringLiteral("Yellow Shop"));
    EXPECT_EQ(grid()->cellForeColor(yellow, 0), QColor(128, 128, 128));
    EXPECT_NE(grid()->cellForeColor(rowOf(QStringLiteral("Xeno Mart")), 0), QColor(128, 128, 128));
    // Compared as images, because QPixmap offers no comparison of its contents.
    EXPECT_NE(grid()->cellPicture(rowOf(QStringLiteral("Zulu Store")), 2).toImage(),
              grid()->cellPicture(yellow, 2).toImage());
    // A tick reads 2 when it is off and 1 when it is on; a fresh list has them all off.
    for (int r = 1; r < grid()->rows(); ++r)
        EXPECT_EQ(window->tick(r), 2);

    window->toggleTick(yellow);
    EXPECT_EQ(window->tick(yellow), 1);
    click("optCollector");
    EXPECT_EQ(grid()->text(0, 4), QStringLiteral("Data Collector"));
    EXPECT_EQ(grid()->rows(), 58);
    // Choosing another last column lists the same 57 outlets again but drops the ticks, so ticks
    // have to be set after the column is chosen.
    EXPECT_EQ(window->tick(yellow), 2);

    click("cmdSelectAll");
    for (int r = 1; r < grid()->rows(); ++r)
        EXPECT_EQ(window->tick(r), 1);
}

// The last column follows the option chosen for it, and Refresh reads the list again.
TEST_P(OutletSelectionScreen, LastColumnOptionsAndRefreshListAgain) {
    if (IsSkipped() || HasFatalFailure())
        return;
    clickButton(window, "optListall");
    ASSERT_EQ(grid()->rows(), 58);
    // The heading for optAreaW is the one shown at first, so it is tried last, when District has
    // replaced it and the click has something to change.
    for (const auto& [option, heading] :
         {std::pair{"optAreaC", "Area (Compilable)"}, {"optDist", "District"}, {"optAreaW", "Area (Weights)"}}) {
        click(option);
        EXPECT_EQ(grid()->text(0, 4), QString::fromLatin1(heading)) << option;
        EXPECT_EQ(grid()->rows(), 58) << option;
    }
    // The new outlet is put straight into the database, so the grid learns of it only through
    // Refresh. It takes the last row, 58, which with the heading makes 59 rows.
    addOutlet(58, 5, QStringLiteral("Market 58"));
    click("cmdRefresh");
    EXPECT_EQ(grid()->rows(), 59);
    EXPECT_EQ(rowOf(QStringLiteral("Market 58")), 58);
}

// "Go" with no option chosen lists the window's own last search again; a new window has
// none, whatever an earlier one found.
TEST_P(OutletSelectionScreen, GoWithNoOptionChosenShowsTheWindowsOwnLastList) {
    if (IsSkipped() || HasFatalFailure())
        return;
    // With no option and no earlier search, the outcome is that of a search that finds nothing,
    // not a request for a key word.
    click("cmdGo");
    EXPECT_TRUE(grid()->isHidden());
    EXPECT_EQ(caption(), kNone);
    clickButton(window, "optListall");
    ASSERT_EQ(grid()->rows(), 58);

    // The old window has just listed 57 outlets. Deleting it makes open() build a new one, in
    // which that list must not turn up again.
    delete window.data();
    window = OutletSelectionWindow::open(ctx, frame);
    click("cmdGo");
    EXPECT_TRUE(program.texts().isEmpty());
    EXPECT_TRUE(grid()->isHidden());
    EXPECT_EQ(caption(), kNone);
}

TEST_P(OutletSelectionScreen, TickedOutletsOfAnyStatusMakeTheWorkbookAndTheLinkOpensIt) {
    if (IsSkipped() || HasFatalFailure())
        return;
    clickButton(window, "optListall");
    click("cmdXlSheet");
    EXPECT_EQ(program.texts(), QStringList{"Please select the Outlets"});
    EXPECT_TRUE(child<QLabel>(window, QStringLiteral("lblIMGExcel"))->isHidden());

    program.clear();
    // Yellow Shop is ticked before Xeno Mart, so the order found in the workbook cannot come from
    // the order of ticking.
    window->toggleTick(rowOf(QStringLiteral("Yellow Shop")));
    window->toggleTick(rowOf(QStringLiteral("Xeno Mart")));
    window->toggleTick(rowOf(QStringLiteral("Market 9")));  // no basket: adds nothing
    // The answers have to be arranged before the click, because the modal dialog holds the click
    // up until it is closed. The date given is that of the two prices.
    whenModal<PeriodDialog>([](PeriodDialog* w) {
        child<QDateEdit>(w, "DTPicker1")->setDate(QDate(2024, 3, 1));
        child<QComboBox>(w, "cmbPeriod")->setCurrentText(QStringLiteral("1"));
        clickButton(w, "cmdOK");
    });
    click("cmdXlSheet");
    EXPECT_TRUE(program.texts().isEmpty());
    QLabel* link = child<QLabel>(window, QStringLiteral("lblIMGExcel"));
    EXPECT_FALSE(link->isHidden());
    EXPECT_EQ(link->text(), QStringLiteral("Open Excel File: "));
    ASSERT_TRUE(QFile::exists(gExcelFile()));

    // Outlets in grid order (Xeno Mart 1 before Yellow Shop 2), each with its two rows.
    const QJsonArray rows = workbookRows();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].toArray()[0].toString(), QStringLiteral("1"));
    EXPECT_EQ(rows[2].toArray()[0].toString(), QStringLiteral("2"));
    // The prices belong to the second code of a basket, so they stand in the second row of each
    // outlet, at indexes 1 and 3, in column J.
    EXPECT_DOUBLE_EQ(rows[1].toArray()[9].toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(rows[3].toArray()[9].toDouble(), 3.0);

    window->lblIMGExcel_Click();
    ASSERT_EQ(program.urls.size(), 1);
    EXPECT_EQ(program.urls.first().toLocalFile(), gExcelFile());
    // The link remains after its file is gone; a click on it then gives a message.
    QFile::remove(gExcelFile());
    window->lblIMGExcel_Click();
    EXPECT_EQ(program.texts(), QStringList{"File Does not exist! "});
}

TEST_P(OutletSelectionScreen, AFailedBasketReadIsReportedAndNoWorkbookIsMade) {
    if (IsSkipped() || HasFatalFailure())
        return;
    clickButton(window, "optListall");
    window->toggleTick(rowOf(QStringLiteral("Xeno Mart")));
    // A path set beforehand shows whether the failed run touches it: gExcelFile() must go on
    // naming the earlier workbook.
    gExcelFile() = QStringLiteral("earlier.xlsx");
    // Dropped after the outlets are listed and ticked, so the failure falls on the making of the
    // workbook.
    exec(QStringLiteral("DROP TABLE tblProdWeight"));
    click("cmdXlSheet");
    ASSERT_EQ(program.texts().size(), 1);
    EXPECT_TRUE(program.texts().first().contains(QStringLiteral("cmdXlSheet_Click, frmEstSel")));
    EXPECT_EQ(gExcelFile(), QStringLiteral("earlier.xlsx"));
    EXPECT_TRUE(child<QLabel>(window, QStringLiteral("lblIMGExcel"))->isHidden());
}

// An outlet ticked and then deleted by another user before the workbook is asked for:
// no workbook leaves it out without a word. The outlet is named and taken off the list,
// the other ticks stay, and the next Create Excel Sheet makes the workbook of those.
TEST_P(OutletSelectionScreen, AnOutletDeletedAfterItsTickIsNamedAndNoWorkbookIsMade) {
    if (IsSkipped() || HasFatalFailure())
        return;
    clickButton(window, "optListall");
    for (const char* name : {"Xeno Mart", "Yellow Shop", "Market 9"})
        ClickCheckBox(*grid(), rowOf(QString::fromLatin1(name)), OutletListCol::Id);
    ASSERT_EQ(window->tick(rowOf(QStringLiteral("Xeno Mart"))), 1);
    // Only the table loses the outlet; the grid still shows it with its tick, so the window can
    // find out no sooner than when it next reads the database.
    exec(QStringLiteral("DELETE FROM tblEst WHERE EstSN = 1"));
    gExcelFile() = QStringLiteral("earlier.xlsx");
    {
        // No period dialog may appear: the missing outlet is found before the user is asked for
        // months. The block ends the watch before the second attempt, which does need the dialog.
        const ModalWatch<PeriodDialog> months;
        clickWithMouse(child<QPushButton>(window, QStringLiteral("cmdXlSheet")));
        EXPECT_EQ(months.seen, 0);
    }
    ASSERT_EQ(program.texts().size(), 1);
    EXPECT_TRUE(program.texts().first().startsWith(QStringLiteral("No workbook was made")));
    EXPECT_TRUE(program.texts().first().contains(QStringLiteral("O-0001 (Xeno Mart, serial number 1)")))
        << program.texts().first().toStdString();
    EXPECT_FALSE(program.texts().first().contains(QStringLiteral("Market 9")));
    EXPECT_EQ(gExcelFile(), QStringLiteral("earlier.xlsx"));
    EXPECT_TRUE(child<QLabel>(window, QStringLiteral("lblIMGExcel"))->isHidden());
    // Row 0 is what rowOf() gives for a name that is not listed.
    EXPECT_EQ(rowOf(QStringLiteral("Xeno Mart")), 0);
    EXPECT_TRUE(caption().endsWith(QStringLiteral("total 56 records")));
    for (int r = 1; r < grid()->rows(); ++r) {
        const QString name = grid()->text(r, 1);
        // The two remaining ticks outlive the removal of the row, unlike a change of the last
        // column, which clears them.
        EXPECT_EQ(window->tick(r), name == "Yellow Shop" || name == "Market 9" ? 1 : 2) << name.toStdString();
    }

    program.clear();
    whenModal<PeriodDialog>([](PeriodDialog* w) {
        child<QDateEdit>(w, "DTPicker1")->setDate(QDate(2024, 3, 1));
        child<QComboBox>(w, "cmbPeriod")->setCurrentText(QStringLiteral("1"));
        clickButton(w, "cmdOK");
    });
    clickWithMouse(child<QPushButton>(window, QStringLiteral("cmdXlSheet")));
    EXPECT_TRUE(program.texts().isEmpty()) << program.texts().join('|').toStdString();
    // A changed path proves that a new workbook was made; otherwise workbookRows() would go to the
    // path set above.
    ASSERT_NE(gExcelFile(), QStringLiteral("earlier.xlsx"));
    const QJsonArray rows = workbookRows();
    // Both rows belong to outlet 2, since Market 9 is ticked but has no basket.
    ASSERT_EQ(rows.size(), 2);
    for (const QJsonValue& row : rows)
        EXPECT_EQ(row.toArray()[0].toString(), QStringLiteral("2"));
    QFile::remove(gExcelFile());
}

VAD_BOTH_KINDS(OutletSelectionScreen);

}  // namespace
