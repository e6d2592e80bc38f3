/*
 * Builds price workbooks from a small two-outlet basket and reads the saved files back with
 * Python's openpyxl, so that a separate library judges what was written. The fixture fills the
 * database and joins the outlets' rows into one QueryResult. Some tests pass that result to
 * BuildPriceReinputWorkbook with months and a path of their own; others pass it to
 * CreatePriceReinputWorkbook, which takes the months from the modal PeriodDialog. The shared
 * gExcelFile() holds the path of the last workbook made: success replaces it, while failure and
 * cancelling leave it alone. The closing tests drive PeriodDialog without any workbook.
 */
#include "engine/store/query_result.h"
#include "platform/ui/month_picker.h"
#include "shell/temp_files.h"
#include "tests/engine/store/basket_fixture.h"
#include "tests/support/python_runner.h"
#include "tests/support/screen/controls.h"
#include "tests/support/screen/month_typing.h"
#include "tests/support/screen/program_state_guard.h"
#include "ui/prices/period_dialog.h"
#include "ui/prices/price_input_workbook.h"
#include "ui/shared/excel_export.h"
#include "ui/shared/month_box_words.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>

namespace {

// Every cell of the first sheet with its value, type, number format, lock and fill, the
// defined names, the protection and openpyxl's own hash of the expected password.
const char* const Dump = R"PY(
import json, sys, openpyxl
from openpyxl.utils.protection import hash_password
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
def rgb(c):
    return c.rgb if c is not None and c.type == "rgb" else None
cells = {}
for row in ws.iter_rows(min_row=1, max_row=ws.max_row, max_col=ws.max_column):
    for c in row:
        v = c.value
        cells[c.coordinate] = {"v": v.strftime("%Y-%m-%d") if hasattr(v, "strftime") else v,
                               "t": type(v).__name__, "fmt": c.number_format, "locked": bool(c.protection.locked),
                               "pattern": c.fill.fill_type, "fg": rgb(c.fill.fgColor), "bg": rgb(c.fill.bgColor)}
names = {}
for dn in wb.defined_names.definedName:
    names[dn.name] = {"ref": dn.attr_text, "local": dn.localSheetId}
print(json.dumps({"sheets": wb.sheetnames, "active": wb.active.title, "cells": cells, "names": names,
                  "maxrow": ws.max_row, "maxcol": ws.max_column, "protected": bool(ws.protection.sheet),
                  "hash": ws.protection.password, "expected": hash_password(sys.argv[2])}, default=str))
)PY";

// The variety codes are the product's code plus a letter. Products and varieties are also told
// apart by the IsProd flag, which decides whether a row's price cells are open.
const QString Rice = QStringLiteral("01.1.1");
const QString RiceA = QStringLiteral("01.1.1a");
const QString RiceB = QStringLiteral("01.1.1b");
const QDate Jan(2024, 1, 1), Feb(2024, 2, 1);

// Outlet 7 (ID "007") has rice with two varieties, the second without a February price;
// outlet 12 (ID "0012") has rice with one variety priced in February only.
class PriceWorkbookTest : public BasketTest {
protected:
    void arrange() override {
        for (int outlet : {7, 12}) {
            addOutlet(outlet, 5, outlet == 7 ? QStringLiteral("Alpha") : QStringLiteral("Beta"));
            addOutletWeight(outlet, 10);
            addProd(outlet, Rice, 1, 1, QStringLiteral("Rice"));
            addProd(outlet, RiceA, 0, 1, QStringLiteral("Long grain"));
            addWeight(outlet, Rice, 16, 1);
            addWeight(outlet, RiceA, 8, 0.5);
        }
        // IDs with leading zeros show whether the workbook keeps them as text: as a number, 007
        // would read back as 7.
        exec(QStringLiteral("UPDATE tblEst SET EstID = '007' WHERE EstSN = 7"));
        exec(QStringLiteral("UPDATE tblEst SET EstID = '0012' WHERE EstSN = 12"));
        addProd(7, RiceB, 0, 1, QStringLiteral("Basmati"));
        addWeight(7, RiceB, 8, 0.5);
        // Two prices are left out on purpose, basmati in February and outlet 12's long grain in
        // January. The workbook is expected to show 0 for them in cells that can still be edited.
        addPrice(7, RiceA, Jan, 2.5);
        addPrice(7, RiceA, Feb, 2.75);
        addPrice(7, RiceB, Jan, 4);
        addPrice(12, RiceA, Feb, 3.2);
        // The environment belongs to the whole process, so the old value has to be read before the
        // next line overwrites it.
        savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", tmp.path().toUtf8());
    }
    // Runs before the fixture's members are destroyed, so the variable no longer names the folder
    // of tmp when that folder is removed.
    void TearDown() override {
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
        BasketTest::TearDown();
    }
    // The order of the calls is the order of the rows in the sheet: outlet 7 fills rows 3 to 5 and
    // outlet 12 rows 6 and 7. Outlet 99 was never added and must leave no gap between them.
    QueryResult basket() {
        QueryResult b;
        AppendBasketRows(b, engine().GetEstProd(7));
        AppendBasketRows(b, engine().GetEstProd(99));  // no rows: skipped
        AppendBasketRows(b, engine().GetEstProd(12));
        return b;
    }
    // The path and the password reach the script as its two arguments. The password does not open
    // the file; the script hashes it to give the value the sheet's own hash is compared with.
    QJsonObject dump(const QString& path, const QString& password) {
        return RunPythonJson(QString::fromUtf8(Dump), {path, password}).object();
    }

    ProgramStateGuard program;
    // Apart from dir, which holds the workbooks whose path a test chooses itself.
    QTemporaryDir tmp;
    QByteArray savedRuntime;
};

// A reference the dump does not hold gives an empty object, whose fields read as an empty text, 0
// or false.
QJsonObject cell(const QJsonObject& book, const QString& ref) { return book["cells"].toObject()[ref].toObject(); }

TEST_P(PriceWorkbookTest, TwoOutletsOverTwoMonthsReadBackIndependently) {
    // The checks need the arranged rows, so the body ends at once when the test is already skipped
    // or has failed fatally.
    if (IsSkipped() || HasFatalFailure())
        return;
    // Written before the build, so that the sheet has to be protected with this password. The dump
    // gets the same one, and the hashes compared at the end agree only if the setting was used.
    program.settings.write(QStringLiteral("SheetPassword"), QStringLiteral("418"));
    const QString path = dir.filePath(QStringLiteral("prices.xlsx"));
    ASSERT_TRUE(BuildPriceReinputWorkbook(ctx, basket(), WorkbookMonths(Jan, 2), path));
    EXPECT_EQ(gExcelFile(), path);
    EXPECT_TRUE(program.texts().isEmpty());
    EXPECT_EQ(host.statuses.last(), QStringLiteral("Ready..."));

    const QJsonObject book = dump(path, QStringLiteral("418"));
    // Without a dump every later check would fail for the same reason, so the test stops here.
    ASSERT_FALSE(book.isEmpty());
    EXPECT_EQ(book["sheets"].toArray().first().toString(), QStringLiteral("VAD Price Input"));
    EXPECT_EQ(book["active"].toString(), QStringLiteral("VAD Price Input"));
    const QStringList headings = {"Outlet SN",   "Outlet ID", "Outlet Name", "IsProd", "Code",
                                  "Description", "Unit",      "Share",       "Weight"};
    // Adding c to 'A' gives A2 to I2, the nine fixed columns in front of the months.
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(cell(book, QChar('A' + c) + QStringLiteral("2"))["v"].toString(), headings.at(c));
    // The month headings must be real dates that are merely shown as mm/yyyy, hence the check of
    // the type beside that of the value. They are unlocked, so they can be edited although the
    // sheet is protected.
    for (const auto& [ref, date] : {std::pair{"J2", "2024-01-01"}, std::pair{"K2", "2024-02-01"}}) {
        const QJsonObject c = cell(book, QString::fromLatin1(ref));
        EXPECT_EQ(c["t"].toString(), QStringLiteral("datetime")) << ref;
        EXPECT_EQ(c["v"].toString(), QString::fromLatin1(date)) << ref;
        EXPECT_EQ(c["fmt"].toString(), QStringLiteral("mm/yyyy")) << ref;
        EXPECT_FALSE(c["locked"].toBool()) << ref;
    }
    // The contrast to the headings above: an outlet's number stays locked.
    EXPECT_TRUE(cell(book, QStringLiteral("A3"))["locked"].toBool());

    // Rows 3 to 7: outlet 7's rice, long grain and basmati, then outlet 12's two rows.
    struct Row {
        const char *sn, *id, *name;
        bool isProd;
        QString code;
        const char* desc;
        double share, weight;
        QVariant jan, feb;  // null: a product's empty cell
    };
    // A price of 0.0 is not the same as an empty one here. The product rows have null prices and
    // expect closed, hatched cells, while basmati in February and Beta's long grain in January
    // have 0.0 and expect open cells holding a zero.
    const Row rows[] = {
        {"7", "007", "Alpha", true, Rice, "Rice", 1, 16, {}, {}},
        {"7", "007", "Alpha", false, RiceA, "Long grain", 0.5, 8, 2.5, 2.75},
        {"7", "007", "Alpha", false, RiceB, "Basmati", 0.5, 8, 4.0, 0.0},
        {"12", "0012", "Beta", true, Rice, "Rice", 1, 16, {}, {}},
        {"12", "0012", "Beta", false, RiceA, "Long grain", 0.5, 8, 0.0, 3.2},
    };
    // Two rows above the data plus five data rows make 7, and nine fixed columns plus two months
    // make 11. Anything written beyond the table would raise these.
    EXPECT_EQ(book["maxrow"].toInt(), 7);
    EXPECT_EQ(book["maxcol"].toInt(), 11);
    for (int i = 0; i < 5; ++i) {
        const Row& want = rows[i];
        // Index 0 is row 3, the first row below the headings.
        const QString r = QString::number(i + 3);
        auto at = [&](const char* col) { return cell(book, QString::fromLatin1(col) + r); };
        // The type and the "@" format, Excel's text format, are both checked: the first keeps the
        // zeros of "0012" now, the second keeps a retyped ID as text.
        for (const auto& [col, text] : {std::pair{"A", want.sn}, std::pair{"B", want.id}}) {
            EXPECT_EQ(at(col)["v"].toString(), QString::fromLatin1(text)) << col << r.toStdString();
            EXPECT_EQ(at(col)["t"].toString(), QStringLiteral("str")) << col << r.toStdString();
            EXPECT_EQ(at(col)["fmt"].toString(), QStringLiteral("@")) << col << r.toStdString();
        }
        EXPECT_EQ(at("E")["v"].toString(), want.code) << r.toStdString();
        EXPECT_EQ(at("E")["fmt"].toString(), QStringLiteral("@")) << r.toStdString();
        EXPECT_EQ(at("C")["v"].toString(), QString::fromLatin1(want.name)) << r.toStdString();
        // The type is checked first because toBool() gives false for anything that is not a
        // boolean, which would pass for every variety row.
        EXPECT_EQ(at("D")["t"].toString(), QStringLiteral("bool")) << r.toStdString();
        EXPECT_EQ(at("D")["v"].toBool(), want.isProd) << r.toStdString();
        EXPECT_EQ(at("F")["v"].toString(), QString::fromLatin1(want.desc)) << r.toStdString();
        EXPECT_EQ(at("G")["v"].toString(), QStringLiteral("kg")) << r.toStdString();
        EXPECT_DOUBLE_EQ(at("H")["v"].toDouble(), want.share) << r.toStdString();
        EXPECT_DOUBLE_EQ(at("I")["v"].toDouble(), want.weight) << r.toStdString();
        for (const auto& [col, price] : {std::pair{"J", want.jan}, std::pair{"K", want.feb}}) {
            const QJsonObject c = at(col);
            // An empty cell is None in Python and null in the JSON. It must also be locked, since
            // a product row takes no price of its own.
            if (price.isNull()) {
                EXPECT_TRUE(c["v"].isNull()) << col << r.toStdString();
                EXPECT_TRUE(c["locked"].toBool()) << col << r.toStdString();
                EXPECT_EQ(c["pattern"].toString(), QStringLiteral("darkGray")) << col << r.toStdString();
                // Behind a pattern the background colour shows, whereas a solid fill shows its
                // foreground colour. That is why this branch reads bg and the other one fg.
                EXPECT_EQ(c["bg"].toString(), QStringLiteral("FFFF6600")) << col << r.toStdString();
            } else {
                EXPECT_DOUBLE_EQ(c["v"].toDouble(), price.toDouble()) << col << r.toStdString();
                EXPECT_NE(c["t"].toString(), QStringLiteral("NoneType")) << col << r.toStdString();
                EXPECT_FALSE(c["locked"].toBool()) << col << r.toStdString();
                EXPECT_EQ(c["pattern"].toString(), QStringLiteral("solid")) << col << r.toStdString();
                EXPECT_EQ(c["fg"].toString(), QStringLiteral("FFFFFF00")) << col << r.toStdString();
            }
        }
    }

    const QJsonObject names = book["names"].toObject();
    // The names stand in column order, so the position in this list gives the column letter: EstSN
    // is A and Price2 is K.
    const QStringList fields = {"EstSN", "EstID", "EstName", "IsProd", "Code",  "Desc",
                                "Unit",  "Share", "Weight",  "Price1", "Price2"};
    EXPECT_EQ(names.size(), fields.size());
    // Each name must cover exactly the data rows. Price1 has index 9, so its column is J and its
    // range $J$3:$J$7; one arg() call fills both places of %1.
    for (int c = 0; c < fields.size(); ++c) {
        const QString col(QChar('A' + c));
        EXPECT_EQ(names[fields.at(c)].toObject()["ref"].toString(),
                  QStringLiteral("'VAD Price Input'!$%1$3:$%1$7").arg(col))
            << fields.at(c).toStdString();
    }
    EXPECT_TRUE(book["protected"].toBool());
    // Checked on its own because two empty texts would also compare as equal.
    EXPECT_FALSE(book["hash"].toString().isEmpty());
    EXPECT_EQ(book["hash"].toString(), book["expected"].toString());
}

// The sheet must grow by one column and one name for each month. With one month the last column is
// J, with twelve it is U.
TEST_P(PriceWorkbookTest, OneAndTwelveMonthsSpanTheirColumnsAndNames) {
    if (IsSkipped() || HasFatalFailure())
        return;
    for (int count : {1, 12}) {
        const QString path = dir.filePath(QStringLiteral("months%1.xlsx").arg(count));
        ASSERT_TRUE(BuildPriceReinputWorkbook(ctx, basket(), WorkbookMonths(QDate(2023, 11, 15), count), path));
        const QJsonObject book = dump(path, SheetProtectionPassword());
        // Counts on from J: 12 months give 'J' + 11, which is U. Price12 must then refer to
        // $U$3:$U$7.
        const QChar last(u'J' + count - 1);
        EXPECT_EQ(book["maxcol"].toInt(), 9 + count);
        EXPECT_EQ(book["names"].toObject().size(), 9 + count);
        EXPECT_EQ(book["names"].toObject()[QStringLiteral("Price%1").arg(count)].toObject()["ref"].toString(),
                  QStringLiteral("'VAD Price Input'!$%1$3:$%1$7").arg(last));
        // A start that is not the first of its month is kept; the months after are first days.
        EXPECT_EQ(cell(book, QStringLiteral("J2"))["v"].toString(), QStringLiteral("2023-11-15"));
        EXPECT_FALSE(cell(book, QStringLiteral("J2"))["locked"].toBool());
        // U is the twelfth month, eleven after November 2023, and so falls into October of the
        // next year.
        if (count == 12) {
            EXPECT_EQ(cell(book, QStringLiteral("U2"))["v"].toString(), QStringLiteral("2024-10-01"));
        }
        EXPECT_EQ(book["hash"].toString(), book["expected"].toString());
    }
}

TEST_P(PriceWorkbookTest, AnEmptyBasketGivesTheGenerationErrorAndNoFile) {
    if (IsSkipped() || HasFatalFailure())
        return;
    // A known earlier path makes it visible that a failed build does not touch the link.
    gExcelFile() = QStringLiteral("earlier.xlsx");
    const QString path = dir.filePath(QStringLiteral("empty.xlsx"));
    EXPECT_FALSE(BuildPriceReinputWorkbook(ctx, QueryResult(), WorkbookMonths(Jan, 3), path));
    EXPECT_EQ(program.texts(),
              QStringList{"There is an error in generating the Excel sheet, data might not be complete."});
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(gExcelFile(), QStringLiteral("earlier.xlsx"));
    EXPECT_EQ(host.statuses.last(), QStringLiteral("Ready..."));
}

TEST_P(PriceWorkbookTest, AnUnwritableFolderIsAFailureWithoutLinkOrFile) {
    if (IsSkipped() || HasFatalFailure())
        return;
    gExcelFile() = QStringLiteral("earlier.xlsx");
    // A folder that is a file cannot be written into, whoever runs the test.
    const QString notAFolder = dir.filePath(QStringLiteral("plain"));
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Opening for writing has already created the file, which is all that is needed for the path
    // below to lead through a file instead of a folder.
    file.close();
    const QString path = notAFolder + QStringLiteral("/prices.xlsx");
    EXPECT_FALSE(BuildPriceReinputWorkbook(ctx, basket(), WorkbookMonths(Jan, 2), path));
    EXPECT_EQ(program.texts(),
              QStringList{"There is an error in generating the Excel sheet, data might not be complete."});
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(gExcelFile(), QStringLiteral("earlier.xlsx"));
}

TEST_P(PriceWorkbookTest, AFailingPriceReadStopsTheBuild) {
    if (IsSkipped() || HasFatalFailure())
        return;
    // A price row whose value is NULL differs from a missing row: the missing one becomes a 0 in
    // the sheet, the NULL one must end the build. Outlet 7's prices stay readable, so one bad row
    // is enough to leave no file.
    exec(QStringLiteral("UPDATE tblPrice SET Value1 = NULL WHERE EstSN = 12"));
    const QString path = dir.filePath(QStringLiteral("broken.xlsx"));
    EXPECT_FALSE(BuildPriceReinputWorkbook(ctx, basket(), WorkbookMonths(Feb, 1), path));
    // Counts this one text instead of comparing the whole list, so other messages may stand beside
    // it.
    EXPECT_EQ(program.count(
                  QStringLiteral("There is an error in generating the Excel sheet, data might not be complete.")),
              1);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_P(PriceWorkbookTest, ThePeriodWindowChoosesTheMonthsAndTheFileGoesToTheTemporaryFolder) {
    if (IsSkipped() || HasFatalFailure())
        return;
    // The handler has to be in place before the workbook is requested, because that call opens the
    // window and does not return until it is closed.
    whenModal<PeriodDialog>([](PeriodDialog* w) {
        child<QDateEdit>(w, "DTPicker1")->setDate(Jan);
        child<QComboBox>(w, "cmbPeriod")->setCurrentText(QStringLiteral("2"));
        clickButton(w, "cmdOK");
        EXPECT_EQ(w->periodCount(), 2);
    });
    ASSERT_TRUE(CreatePriceReinputWorkbook(ctx, basket()));
    EXPECT_EQ(host.statuses.first(), QStringLiteral("Preparing the Excel spreadsheet, please wait..."));
    EXPECT_EQ(host.statuses.last(), QStringLiteral("Ready..."));
    EXPECT_TRUE(gExcelFile().endsWith(QStringLiteral(".xlsx")));
    // No path was passed in, so gExcelFile() is the way to learn where the workbook went.
    EXPECT_TRUE(gExcelFile().startsWith(TempFiles::TempFolder()));
    EXPECT_TRUE(QFile::exists(gExcelFile()));
    // K2 is the second month column, so its date proves both the chosen start and the count of
    // two.
    EXPECT_EQ(cell(dump(gExcelFile(), SheetProtectionPassword()), QStringLiteral("K2"))["v"].toString(),
              QStringLiteral("2024-02-01"));
}

// The months of the workbook are those the period window showed: a text that was no
// month refused first, then January 2024 typed, two months of prices from it.
TEST_P(PriceWorkbookTest, TheWorkbookHoldsTheMonthsThePeriodWindowShowed) {
    if (IsSkipped() || HasFatalFailure())
        return;
    // One handler serves both attempts, since the refused OK leaves the same window open. The
    // count of 2 is chosen once and must survive the refusal.
    whenModal<PeriodDialog>([this](PeriodDialog* w) {
        auto* box = child<QDateEdit>(w, "DTPicker1");
        TypeMonth(*box, MonthStart::ClickOnMonth, QStringLiteral("01/20"));
        child<QComboBox>(w, "cmbPeriod")->setCurrentText(QStringLiteral("2"));
        clickButton(w, "cmdOK");
        // Checked before the second attempt, so the single message belongs to the refused text.
        EXPECT_EQ(program.texts(), QStringList{NotAMonth(QStringLiteral("01/20")) +
                                               QStringLiteral(" Please enter the month as MM/yyyy.")});
        TypeMonth(*box, MonthStart::ClickOnMonth, QStringLiteral("01<Right>2024"));
        clickButton(w, "cmdOK");
    });
    ASSERT_TRUE(CreatePriceReinputWorkbook(ctx, basket()));
    const QJsonObject book = dump(gExcelFile(), SheetProtectionPassword());
    // Columns J and K with a total width of 11 show that exactly two months were written and that
    // nothing of the refused text got through.
    EXPECT_EQ(cell(book, QStringLiteral("J2"))["v"].toString(), QStringLiteral("2024-01-01"));
    EXPECT_EQ(cell(book, QStringLiteral("K2"))["v"].toString(), QStringLiteral("2024-02-01"));
    EXPECT_EQ(book["maxcol"].toInt(), 11);
    // Outlet 7's long grain: 2.5 in January, 2.75 in February.
    EXPECT_EQ(cell(book, QStringLiteral("E4"))["v"].toString(), RiceA);
    EXPECT_DOUBLE_EQ(cell(book, QStringLiteral("J4"))["v"].toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(cell(book, QStringLiteral("K4"))["v"].toDouble(), 2.75);
}

TEST_P(PriceWorkbookTest, CancelAndTheCloseBoxGiveFalseAndReady) {
    if (IsSkipped() || HasFatalFailure())
        return;
    for (bool closeBox : {false, true}) {
        // Set again in each pass, as are the statuses, so that the second way of leaving the
        // window is not judged by what the first one left behind.
        gExcelFile() = QStringLiteral("earlier.xlsx");
        host.statuses.clear();
        whenModal<PeriodDialog>([closeBox](PeriodDialog* w) {
            if (closeBox)
                w->close();
            else
                clickButton(w, "Command1");
        });
        EXPECT_FALSE(CreatePriceReinputWorkbook(ctx, basket())) << closeBox;
        EXPECT_TRUE(host.cancelRequested()) << closeBox;
        EXPECT_EQ(host.statuses.last(), QStringLiteral("Ready...")) << closeBox;
        EXPECT_EQ(gExcelFile(), QStringLiteral("earlier.xlsx")) << closeBox;
        EXPECT_TRUE(program.texts().isEmpty()) << closeBox;
    }
}

VAD_BOTH_KINDS(PriceWorkbookTest);

// The proposal is the first day of the month four months back: 10 June 2025 gives 1 February 2025.
// The list offers 12 counts, though larger ones can be typed.
TEST(PeriodWindow, OpenedOnTenJuneProposesFirstFebruaryAndThree) {
    ProgramStateGuard program;
    PeriodDialog period(nullptr, QDate(2025, 6, 10));
    EXPECT_EQ(child<QDateEdit>(&period, "DTPicker1")->date(), QDate(2025, 2, 1));
    EXPECT_EQ(child<QDateEdit>(&period, "DTPicker1")->displayFormat(), QStringLiteral("MM/yyyy"));
    EXPECT_EQ(child<QComboBox>(&period, "cmbPeriod")->currentText(), QStringLiteral("3"));
    EXPECT_EQ(child<QComboBox>(&period, "cmbPeriod")->count(), 12);
    EXPECT_EQ(period.windowTitle(), QStringLiteral("Export to Excel for Data Update"));
}

// Every way a person enters June 2002 is the month OK takes. A text that is no month is
// refused at OK with a word: the window stays open, the text as typed, the box in focus.
TEST(PeriodWindow, OkTakesTheMonthTheBoxShowsAndRefusesATextThatIsNone) {
    ProgramStateGuard program;
    for (const MonthEntry& way : WaysToEnterJune2002()) {
        PeriodDialog period(nullptr, QDate(2025, 6, 10));
        // The window is shown because entering a month works on the visible box, and the second
        // half checks visibility and focus.
        period.show();
        auto* box = child<QDateEdit>(&period, "DTPicker1");
        // The box is looked up as a QDateEdit, so the cast makes sure that it is the MonthPicker,
        // whose way of typing is tested here.
        ASSERT_NE(qobject_cast<MonthPicker*>(box), nullptr);
        // Starts from August, so a way of entering that changes nothing cannot pass as June.
        box->setDate(QDate(2002, 8, 1));
        way.enter(*box);
        clickButton(&period, "cmdOK");
        EXPECT_FALSE(period.cancelled()) << way.what.toStdString();
        EXPECT_EQ(period.startPeriod(), QDate(2002, 6, 1)) << way.what.toStdString();
    }
    // Also ensures that the refusal expected below is the first message in the list.
    EXPECT_TRUE(program.texts().isEmpty());

    PeriodDialog period(nullptr, QDate(2025, 6, 10));
    period.show();
    auto* box = child<QDateEdit>(&period, "DTPicker1");
    TypeMonth(*box, MonthStart::ClickOnMonth, kNoMonthTyped);
    clickButton(&period, "cmdOK");
    EXPECT_EQ(program.texts(), QStringList{kNoMonthRefusal});
    // cancelled() stays true until OK accepts the input, even while the window is still open.
    EXPECT_TRUE(period.cancelled());
    EXPECT_TRUE(period.isVisible());
    EXPECT_EQ(box->text(), kNoMonthTyped);
    EXPECT_EQ(QApplication::focusWidget(), box);
}

// 18 and 0 lie just outside the limits, 2.5 is not a whole number and "three" is no number at all.
// Each must leave the window unaccepted and the count at 0.
TEST(PeriodWindow, RefusesCountsOutsideOneToSeventeen) {
    ProgramStateGuard program;
    for (const char* typed : {"18", "three", "0", "2.5", ""}) {
        // Messages add up over the passes, so the list is emptied to hold just the one for this
        // text.
        program.clear();
        PeriodDialog period(nullptr, QDate(2025, 6, 10));
        child<QComboBox>(&period, "cmbPeriod")->setCurrentText(QString::fromLatin1(typed));
        period.cmdOK_Click();
        EXPECT_TRUE(period.cancelled()) << typed;
        EXPECT_EQ(period.result(), 0) << typed;
        EXPECT_EQ(program.texts(), QStringList{"Please enter a number of periods from 1 to 17."}) << typed;
        EXPECT_EQ(period.periodCount(), 0) << typed;
    }
    // 17 is the upper limit and must still be accepted. The start was not touched, so it is the
    // proposed February.
    PeriodDialog period(nullptr, QDate(2025, 6, 10));
    child<QComboBox>(&period, "cmbPeriod")->setCurrentText(QStringLiteral("17"));
    period.cmdOK_Click();
    EXPECT_FALSE(period.cancelled());
    EXPECT_EQ(period.periodCount(), 17);
    EXPECT_EQ(period.startPeriod(), QDate(2025, 2, 1));
}

}  // namespace
