/*
 * Checks the window that deletes imputed prices from tblPrice, either all of them or those of one
 * chosen period, by working its controls and reading its count line, its message boxes and the
 * table itself. The fixture fills the table in arrange() and fixes the locale in SetUp(), so that
 * dates have a known form. A case opens the window through open(), acts as a user would, and
 * compares the texts recorded in program with the rows counted by imputed() and notImputed(). The
 * expected numbers follow from the rows that arrange() adds, so a change there means recounting
 * them in the cases.
 */
#include "tests/engine/store/basket_fixture.h"
#include "tests/support/screen/controls.h"
#include "tests/support/screen/program_state_guard.h"
#include "tests/support/screen/recording_frame.h"
#include "ui/prices/imputed_price_removal_window.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

namespace {

const QString V = QStringLiteral("01.1.1_01a");
const QDate Jan{2005, 1, 1}, Feb{2005, 2, 1}, Mar{2005, 3, 1}, Apr{2005, 4, 1};
// Start of the count line for the whole table, to which the tests append the number. The line for
// a single period is worded differently, so comparing the full text also shows which of the two
// counts is on display.
const QString AllLine = QStringLiteral("Total number of imputed price in the database is: ");

// Twelve imputed prices, three of them of 1 March 2005, beside actual prices, prices
// without a flag and a comparison placeholder; April has actual prices only. Dates are
// shown in the US short form unless a test changes the locale.
class ImputedPriceRemovalWindowTest : public BasketTest {
protected:
    // January gets 5 imputed prices, February 4 and March 3, which makes 12. The ten other rows
    // are 1 actual price in February, 2 in March, 5 in April and the two without a flag.
    void arrange() override {
        for (int estSN = 1; estSN <= 5; ++estSN) {
            addPrice(estSN, V, Jan, 10, QStringLiteral("Imputed"));
            addPrice(estSN, V, Feb, 10, estSN <= 4 ? QStringLiteral("Imputed") : QStringLiteral("Actual"));
            addPrice(estSN, V, Mar, 10, estSN <= 3 ? QStringLiteral("Imputed") : QStringLiteral("Actual"));
            addPrice(estSN, V, Apr, 10);
        }
        addPrice(6, V, Mar, 0, QString());
        // The placeholder date must stay out of the period list: the first test expects the four
        // months of 2005 and nothing else.
        addPrice(6, V, QDate(1900, 1, 1), 0, QString());
    }
    void SetUp() override {
        BasketTest::SetUp();
        // A skip or a fatal failure in the base class only returns from its own SetUp(), so it has
        // to be checked here before the lines below build on it.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Has to be set before a test opens the window, because the period texts are made in the
        // short form of the default locale, such as 3/1/2005 for 1 March.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        frame = std::make_unique<RecordingFrame>();
        ctx.host = &host;
    }
    void TearDown() override {
        // Pending events are delivered while the frame still exists; the frame goes next, before
        // the base class tears down its part.
        QCoreApplication::processEvents();
        frame.reset();
        // The default locale belongs to the whole process, so a test that left it changed would
        // alter the date texts in later ones.
        QLocale::setDefault(savedLocale);
        BasketTest::TearDown();
    }

    ImputedPriceRemovalWindow* open() { return ImputedPriceRemovalWindow::open(ctx, *frame); }
    // The count is the title of a group box, not the text of a label.
    static QString countLine(const QWidget* window) { return child<QGroupBox>(window, "Frame1")->title(); }
    static QComboBox* periods(const QWidget* window) { return child<QComboBox>(window, "cmbDate"); }
    static QStringList listed(const QWidget* window) {
        QStringList texts;
        for (int i = 0; i < periods(window)->count(); ++i)
            texts << periods(window)->itemText(i);
        return texts;
    }
    static void click(const QWidget* window, const char* control) {
        QTest::mouseClick(child<QAbstractButton>(window, QString::fromLatin1(control)), Qt::LeftButton);
    }
    // The user picks a period from the box's list.
    static void choose(const QWidget* window, const QString& period) {
        QComboBox* box = periods(window);
        const int index = box->findText(period);
        // ASSERT_GE leaves only this helper and not the calling test, so after a missing period
        // the caller goes on with the old choice.
        ASSERT_GE(index, 0) << period.toStdString();
        box->setCurrentIndex(index);
        // Qt emits activated() only for a choice made by the user, not for setCurrentIndex()
        // called from code, so the signal is sent by hand.
        emit box->activated(index);
    }
    int imputed() { return count(QStringLiteral("tblPrice"), QStringLiteral("Value1_Flag = 'Imputed'")); }
    // The test for NULL is needed because in SQL a comparison of NULL with 'Imputed' is not true,
    // so rows with a NULL flag would drop out. The rows of arrange() give 10, and no removal may
    // change that number.
    int notImputed() {
        return count(QStringLiteral("tblPrice"), QStringLiteral("Value1_Flag IS NULL OR Value1_Flag <> 'Imputed'"));
    }

    ProgramStateGuard program;
    std::unique_ptr<RecordingFrame> frame;
    // A default-constructed QLocale copies the default locale of that moment. As a member it is
    // built before SetUp() runs, so it holds the locale in force before the test changed it.
    QLocale savedLocale;
};

TEST_P(ImputedPriceRemovalWindowTest, CountsOnePeriodAndRemovesItsImputedPricesOnly) {
    ImputedPriceRemovalWindow* window = open();
    EXPECT_EQ(window->objectName(), QStringLiteral("frmRemImputed"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Remove Imputed Price"));
    EXPECT_EQ(listed(window), QStringList({"1/1/2005", "2/1/2005", "3/1/2005", "4/1/2005"}));
    EXPECT_EQ(periods(window)->currentText(), QStringLiteral("1/1/2005"));
    EXPECT_EQ(countLine(window), AllLine + "12");
    EXPECT_TRUE(child<QRadioButton>(window, "optRemAll")->isChecked());
    EXPECT_TRUE(periods(window)->isEnabled());
    EXPECT_TRUE(program.boxes.isEmpty());

    click(window, "optRemSelected");
    // Clicking the option is enough to move the line from the total to the period shown in the
    // box; no pick is needed.
    EXPECT_EQ(countLine(window), QStringLiteral("Total number of imputed price for 1 Jan 2005 is: 5"));
    choose(window, QStringLiteral("3/1/2005"));
    EXPECT_EQ(countLine(window), QStringLiteral("Total number of imputed price for 1 Mar 2005 is: 3"));
    const int kept = notImputed();

    click(window, "cmdOK");
    EXPECT_EQ(program.texts(),
              QStringList({"Imputed prices for 1 Mar 2005 are successfully removed from the database."}));
    // After a removal the line returns to the total, 12 - 3 = 9, although the option for one
    // period stays checked and the box keeps 3/1/2005.
    EXPECT_EQ(countLine(window), AllLine + "9");
    EXPECT_EQ(imputed(), 9);
    EXPECT_EQ(count(QStringLiteral("tblPrice"), QStringLiteral("[Date] = ? AND Value1_Flag = 'Imputed'"), {Mar}), 0);
    EXPECT_EQ(notImputed(), kept);
    EXPECT_TRUE(child<QRadioButton>(window, "optRemSelected")->isChecked());
    EXPECT_EQ(periods(window)->currentText(), QStringLiteral("3/1/2005"));
    EXPECT_TRUE(window->isVisible());
}

TEST_P(ImputedPriceRemovalWindowTest, APeriodWithoutImputedPricesRemovesNothingAndStillReportsSuccess) {
    ImputedPriceRemovalWindow* window = open();
    click(window, "optRemSelected");
    choose(window, QStringLiteral("4/1/2005"));
    // April has five actual prices, so it is listed, yet its count is 0. Because other months
    // still hold 12 imputed prices, OK does not answer that there are none; it reports success for
    // the month.
    EXPECT_EQ(countLine(window), QStringLiteral("Total number of imputed price for 1 Apr 2005 is: 0"));
    click(window, "cmdOK");
    EXPECT_EQ(program.texts(),
              QStringList({"Imputed prices for 1 Apr 2005 are successfully removed from the database."}));
    EXPECT_EQ(countLine(window), AllLine + "12");
    EXPECT_EQ(imputed(), 12);
}

TEST_P(ImputedPriceRemovalWindowTest, WithRemoveAllAPeriodChosenOnlyChangesTheLineAndOkRemovesEveryImputedPrice) {
    ImputedPriceRemovalWindow* window = open();
    const int kept = notImputed();
    // The option for all prices is checked on opening, and the period box is enabled even then. A
    // pick changes the line to February's 4, but the reach of OK still follows the option.
    choose(window, QStringLiteral("2/1/2005"));
    EXPECT_EQ(countLine(window), QStringLiteral("Total number of imputed price for 1 Feb 2005 is: 4"));
    EXPECT_EQ(imputed(), 12);

    click(window, "cmdOK");
    EXPECT_EQ(program.texts(), QStringList({"Imputed prices are successfully removed from the database."}));
    EXPECT_EQ(countLine(window), AllLine + "0");
    EXPECT_EQ(imputed(), 0);
    EXPECT_EQ(notImputed(), kept);

    program.clear();
    // Once no imputed price is left in any month, OK gives the general message even with one
    // period selected, unlike the April case.
    click(window, "optRemSelected");
    click(window, "cmdOK");
    EXPECT_EQ(program.texts(), QStringList({"There is no imputed price in the database."}));
}

TEST_P(ImputedPriceRemovalWindowTest, TheOptionsSwitchThePeriodBoxAndTheCountLine) {
    ImputedPriceRemovalWindow* window = open();
    choose(window, QStringLiteral("3/1/2005"));
    // The option is already checked here, but a checked radio button still emits clicked(), and
    // that is enough to disable the box and bring the total back.
    click(window, "optRemAll");
    EXPECT_FALSE(periods(window)->isEnabled());
    EXPECT_EQ(countLine(window), AllLine + "12");
    // The choice of March survives the switch to the total, so its count of 3 returns without a
    // new pick.
    click(window, "optRemSelected");
    EXPECT_TRUE(periods(window)->isEnabled());
    EXPECT_EQ(countLine(window), QStringLiteral("Total number of imputed price for 1 Mar 2005 is: 3"));
    EXPECT_TRUE(program.boxes.isEmpty());
}

TEST_P(ImputedPriceRemovalWindowTest, ATypedPeriodThatIsNoDateIsRefusedAndATypedDateIsTaken) {
    ImputedPriceRemovalWindow* window = open();
    click(window, "optRemSelected");
    // A word, a date with month 13 and day 45, and a blank are refused alike. The line keeps
    // January's 5, since setEditText() changes the text without picking a period.
    for (const QString& typed : {QStringLiteral("soon"), QStringLiteral("13/45/2005"), QStringLiteral(" ")}) {
        program.clear();
        periods(window)->setEditText(typed);
        click(window, "cmdOK");
        ASSERT_EQ(program.boxes.size(), 1) << typed.toStdString();
        EXPECT_TRUE(program.texts().first().contains(QStringLiteral("is not a date"))) << typed.toStdString();
        EXPECT_EQ(imputed(), 12);
        EXPECT_EQ(countLine(window), QStringLiteral("Total number of imputed price for 1 Jan 2005 is: 5"));
    }
    EXPECT_EQ(listed(window).size(), 4);  // a typed text never joins the list

    program.clear();
    // Blanks around the date are accepted, and the US form makes it 1 February, not 2 January:
    // four prices go and 12 - 4 = 8 remain.
    periods(window)->setEditText(QStringLiteral(" 2/1/2005 "));
    click(window, "cmdOK");
    EXPECT_EQ(program.texts(),
              QStringList({"Imputed prices for 1 Feb 2005 are successfully removed from the database."}));
    EXPECT_EQ(imputed(), 8);
}

// The list shows the system's short dates; whatever their form, the engine gets the date.
TEST_P(ImputedPriceRemovalWindowTest, PeriodsInAnotherShortDateFormAreCountedAndRemoved) {
    // Set before open(), which fills the list. The German form puts the day first, so the count of
    // 3 shows that 01.03.2005 is read as 1 March; 3 January has no prices.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ImputedPriceRemovalWindow* window = open();
    EXPECT_EQ(listed(window), QStringList({"01.01.2005", "01.02.2005", "01.03.2005", "01.04.2005"}));
    click(window, "optRemSelected");
    choose(window, QStringLiteral("01.03.2005"));
    EXPECT_EQ(countLine(window), QStringLiteral("Total number of imputed price for 1 Mar 2005 is: 3"));
    click(window, "cmdOK");
    EXPECT_EQ(program.texts(),
              QStringList({"Imputed prices for 1 Mar 2005 are successfully removed from the database."}));
    EXPECT_EQ(imputed(), 9);
}

TEST_P(ImputedPriceRemovalWindowTest, NoPriceDateIsReportedWhileOpeningAndTheWindowStays) {
    // An empty table and one that holds just the placeholder of 1900 both count as having no price
    // date, so the two passes expect the same.
    for (const bool placeholderOnly : {false, true}) {
        exec(QStringLiteral("DELETE FROM tblPrice"));
        if (placeholderOnly)
            addPrice(6, V, QDate(1900, 1, 1), 0, QString());
        program.clear();
        ImputedPriceRemovalWindow* window = open();
        ASSERT_EQ(program.boxes.size(), 1) << placeholderOnly;
        EXPECT_TRUE(program.saw(QStringLiteral("Form_Load, frmRemImputed")));
        EXPECT_TRUE(program.saw(QStringLiteral("There is no price date in the database.")));
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(countLine(window), QString());
        EXPECT_TRUE(listed(window).isEmpty());
        program.clear();
        click(window, "cmdOK");
        EXPECT_EQ(program.texts(), QStringList({"There is no imputed price in the database."}));
        // While a window exists, open() returns it without loading again, so the second pass would
        // not see the report made while loading unless this one is gone.
        delete window;
    }
}

TEST_P(ImputedPriceRemovalWindowTest, ACountFailingAfterOpeningGoesToTheErrorReporterAndTheWindowStays) {
    ImputedPriceRemovalWindow* window = open();
    // Renaming the table makes the queries on it fail but keeps its rows, so they can be brought
    // back and counted at the end.
    exec(QStringLiteral("ALTER TABLE tblPrice RENAME TO tblPriceAway"));
    const struct {
        const char* control;
        const char* source;
    } cases[] = {{"optRemAll", "optRemAll_Click, frmRemImputed"},
                 {"optRemSelected", "optRemSelected_Click, frmRemImputed"},
                 {"cmdOK", "cmdOK_Click, frmRemImputed"}};
    // The box must name the handler in which the failure arose, and the line must keep the total
    // read at opening, even after optRemSelected, whose own count could not be read.
    for (const auto& c : cases) {
        program.clear();
        click(window, c.control);
        ASSERT_EQ(program.boxes.size(), 1) << c.control;
        EXPECT_TRUE(program.saw(QString::fromLatin1(c.source))) << c.control;
        EXPECT_EQ(countLine(window), AllLine + "12") << c.control;
    }
    program.clear();
    choose(window, QStringLiteral("2/1/2005"));
    EXPECT_TRUE(program.saw(QStringLiteral("cmbDate_Click, frmRemImputed")));
    EXPECT_TRUE(window->isVisible());
    // imputed() reads tblPrice too, so the table needs its name back before the check that nothing
    // was removed.
    exec(QStringLiteral("ALTER TABLE tblPriceAway RENAME TO tblPrice"));
    EXPECT_EQ(imputed(), 12);
}

TEST_P(ImputedPriceRemovalWindowTest, ARemovalThatFailsSaysSoAndLeavesTheCountLine) {
    // Only DELETE is made to fail, so the window can still open and count, and the failure falls
    // on the removal alone.
    breakWrites(QStringLiteral("tblPrice"), {QStringLiteral("DELETE")});
    ImputedPriceRemovalWindow* window = open();
    click(window, "cmdOK");
    EXPECT_EQ(program.texts(), QStringList({"There is an error in removing the imputed price."}));
    click(window, "optRemSelected");
    choose(window, QStringLiteral("3/1/2005"));
    // Drops the message of the first attempt, so the comparison sees only the one that names the
    // period.
    program.clear();
    click(window, "cmdOK");
    EXPECT_EQ(program.texts(),
              QStringList({"There is an error in removing the imputed price for the period of 1 Mar 2005."}));
    // A successful removal would have put the total here; after a failed one March's line stays.
    EXPECT_EQ(countLine(window), QStringLiteral("Total number of imputed price for 1 Mar 2005 is: 3"));
    EXPECT_EQ(imputed(), 12);
}

TEST_P(ImputedPriceRemovalWindowTest, OpensOnceWithoutReloadingAndCancelRemovesNothing) {
    ImputedPriceRemovalWindow* window = open();
    // Added after the window has counted. A reload by the second open() would turn the line into
    // 13, so the 12 below shows that the existing window was returned as it was.
    addPrice(7, V, Mar, 10, QStringLiteral("Imputed"));
    EXPECT_EQ(open(), window);
    EXPECT_EQ(frame->children.size(), 1);
    EXPECT_EQ(countLine(window), AllLine + "12");
    click(window, "cmdCancel");
    EXPECT_FALSE(window->isVisible());
    // The 12 prices of arrange() and the one added above.
    EXPECT_EQ(imputed(), 13);
    EXPECT_TRUE(program.boxes.isEmpty());
}

VAD_BOTH_KINDS(ImputedPriceRemovalWindowTest);

}  // namespace
