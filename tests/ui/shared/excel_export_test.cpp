/*
 * Exports tables to workbook files, reads them back and compares cells, sheet name, formatting and
 * the range called Data. The fixture redirects the runtime folder to a temporary one, so finished
 * files and leftovers can both be looked for there. Rows are given as a list or as a count with a
 * callback; the callback lets a test see which rows the writer asks for and hold it in the middle
 * of a table. The cancelling test depends on that, because its yield hook must go on running while
 * the writer waits.
 */
#include "engine/store/engine_host.h"
#include "platform/core/app_error.h"
#include "platform/workbook/workbook_reader.h"
#include "tests/support/screen/screen_host.h"
#include "tests/support/workbook_reader.h"
#include "ui/shared/excel_export.h"
#include "ui/shared/progress_window.h"

#include <QDate>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <functional>
#include <future>
#include <gtest/gtest.h>

namespace {

class ExcelExport : public ::testing::Test {
protected:
    void SetUp() override {
        // The variable belongs to the whole process, so its value is kept and put back in
        // TearDown. Otherwise later tests would be pointed at a temporary folder that has been
        // removed.
        saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", tmp.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", saved); }
    QTemporaryDir tmp;
    QByteArray saved;
    SilentHost host;
};

// Builds rows of eight fields, one more than SevenHeaders has headings for, so the last must not
// reach the sheet. Row 1, for example, holds E1, 1 and 101.5. The sixth and seventh fields are an
// empty text and a null value, which covers both kinds of blank.
QList<QVariantList> EightFieldRows(int count) {
    QList<QVariantList> rows;
    for (int i = 0; i < count; ++i)
        rows.append({QStringLiteral("E%1").arg(i), i, QStringLiteral("01.1.1"), QStringLiteral("Rice"), 100.5 + i,
                     QString(), QVariant(), QStringLiteral("hidden")});
    return rows;
}

// Entry 0 is a placeholder, so header n heads column n, and the eight entries give seven columns.
// The fields of a row have no such placeholder and count from 0.
const QStringList SevenHeaders = {QString(),     "Outlet ID",       "Digit",     "Code",
                                  "Description", "STPR (t to t-1)", "Updated W", "VAD"};

}  // namespace

TEST_F(ExcelExport, WritesHeadersRowsAndTheDataNameOverTheHeadedColumns) {
    const QString path = ExportArrayToExcel(host, EightFieldRows(3), QStringLiteral("VAD index"), SevenHeaders);
    EXPECT_TRUE(path.endsWith(QStringLiteral(".xlsx")));
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("~X0")));
    EXPECT_TRUE(path.startsWith(tmp.path()));
    const QJsonObject book = ReadWorkbook(path);
    ASSERT_FALSE(book.isEmpty());
    EXPECT_EQ(book["sheets"].toArray(), QJsonArray({"VAD index"}));
    const QJsonArray rows = book["rows"].toArray();
    // One header row and three data rows.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].toArray(),
              QJsonArray({"Outlet ID", "Digit", "Code", "Description", "STPR (t to t-1)", "Updated W", "VAD"}));
    const QJsonArray second = rows[2].toArray();
    ASSERT_EQ(second.size(), 7);  // the eighth field is not written
    EXPECT_EQ(second[0].toString(), QStringLiteral("E1"));
    EXPECT_EQ(second[1].toDouble(), 1.0);  // numbers stay numbers
    EXPECT_EQ(second[4].toDouble(), 101.5);
    // An empty text is read back as no value, not as a text of length zero.
    EXPECT_TRUE(second[5].isNull());
    // The name leaves out the header in row 1: three rows under seven headers cover A2 to G4.
    EXPECT_EQ(book["names"].toObject()["Data"].toString(), QStringLiteral("'VAD index'!$A$2:$G$4"));
    EXPECT_TRUE(book["a1bold"].toBool());
    EXPECT_EQ(book["a1font"].toString(), QStringLiteral("Arial"));
    EXPECT_EQ(book["a1size"].toDouble(), 8.0);
    EXPECT_EQ(book["c2align"].toString(), QStringLiteral("right"));
    EXPECT_NEAR(book["dwidth"].toDouble(), 70.0, 1.0);
}

// The two headings after the placeholder limit the eight-field row to columns A and B, and a
// single row makes the range start and end in row 2.
TEST_F(ExcelExport, AnEmptySheetNameGivesVadDataAndOneRowNamesRowTwoOnly) {
    const QString path = ExportArrayToExcel(host, EightFieldRows(1), QString(), {QString(), "A", "B"});
    const QJsonObject book = ReadWorkbook(path);
    EXPECT_EQ(book["sheets"].toArray(), QJsonArray({"VAD Data"}));
    EXPECT_EQ(book["names"].toObject()["Data"].toString(), QStringLiteral("'VAD Data'!$A$2:$B$2"));
}

TEST_F(ExcelExport, TwoExportsGiveTwoFiles) {
    // Both calls get the same input, so the difference must come from the export's own choice of
    // file name.
    const QString first = ExportArrayToExcel(host, EightFieldRows(1), QString(), {QString(), "A"});
    const QString second = ExportArrayToExcel(host, EightFieldRows(1), QString(), {QString(), "A"});
    EXPECT_NE(first, second);
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_TRUE(QFile::exists(second));
}

// A table wider than the alphabet: column 27 is "AA", 30 "AD".
TEST_F(ExcelExport, WritesEveryColumnOfAWideTable) {
    QStringList headers{QString()};
    QList<QVariantList> rows(2);
    for (int c = 1; c <= 30; ++c) {
        headers << QStringLiteral("H%1").arg(c);
        rows[0] << c;
        rows[1] << QStringLiteral("r2c%1").arg(c);
    }
    const QJsonObject book = ReadWorkbook(ExportArrayToExcel(host, rows, QStringLiteral("Wide"), headers));
    const QJsonArray read = book["rows"].toArray();
    ASSERT_EQ(read.size(), 3);
    ASSERT_EQ(read[0].toArray().size(), 30);
    // Index 26 is column 27, the first one with a two-letter name.
    EXPECT_EQ(read[0].toArray()[26].toString(), QStringLiteral("H27"));
    EXPECT_EQ(read[1].toArray()[29].toDouble(), 30.0);
    EXPECT_EQ(read[2].toArray()[29].toString(), QStringLiteral("r2c30"));
    EXPECT_EQ(book["names"].toObject()["Data"].toString(), QStringLiteral("'Wide'!$A$2:$AD$3"));
}

TEST_F(ExcelExport, RefusesHeaderListsItCannotWriteAndLeavesNoFile) {
    QStringList tooMany{QString()};
    for (int i = 1; i <= 16385; ++i)  // one more than a sheet's columns
        tooMany << QStringLiteral("H%1").arg(i);
    EXPECT_THROW(ExportArrayToExcel(host, EightFieldRows(1), QString(), tooMany), AppError);
    // A list with nothing but the placeholder leaves no column to write.
    EXPECT_THROW(ExportArrayToExcel(host, EightFieldRows(1), QString(), {QString()}), AppError);
    // Looked at after both refusals, so a workbook left in this folder by either one would show.
    const QStringList left = QDir(tmp.path()).entryList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::NoSort);
    EXPECT_TRUE(left.isEmpty()) << left.join(',').toStdString();
}

TEST_F(ExcelExport, AFailedWriteIsReported) {
    // The folders in this path do not exist, so the file cannot be created. The writer is called
    // directly because ExportArrayToExcel chooses its own path.
    EXPECT_THROW(WriteTableWorkbook(tmp.filePath(QStringLiteral("no/such/folder/book.xlsx")), EightFieldRows(2),
                                    QString(), SevenHeaders),
                 AppError);
}

// Texts a cell keeps as they stand: spaces at either end, a tab, a line break, markup
// characters and letters beyond ASCII.
TEST_F(ExcelExport, ATableGivenRowByRowIsAskedForEachRowOnceInOrderAndReadsBackAsGiven) {
    const QList<QVariantList> table = {
        {QStringLiteral(" lead"), 1, QStringLiteral("01.1"), QStringLiteral("trail "), 100.25},
        {QStringLiteral("tab\there"), -2.5, QStringLiteral("line\nbreak"), QStringLiteral("a & <b>"), QVariant()},
        {QStringLiteral("\u00e9t\u00e9"), true, QString(), QDate(2002, 7, 1), 0}};
    QList<int> asked;
    // The callback holds references to the table and the list of asked rows, so both must outlive
    // the export. Row numbers start at 0 and do not count the header.
    const TableRows rows{int(table.size()), [&](int r) {
                             asked << r;
                             return table.at(r);
                         }};
    const QString path = ExportArrayToExcel(host, rows, QStringLiteral("Order"), {QString(), "A", "B", "C", "D", "E"});
    EXPECT_EQ(asked, QList<int>({0, 1, 2}));

    // What comes back differs from what went in: integers are read as doubles, the empty text and
    // the null value as null, and the date 1 July 2002 as the text 07/2002. The boolean stays a
    // boolean.
    const QJsonArray expected[] = {{"A", "B", "C", "D", "E"},
                                   {" lead", 1.0, "01.1", "trail ", 100.25},
                                   {"tab\there", -2.5, "line\nbreak", "a & <b>", QJsonValue()},
                                   {"\u00e9t\u00e9", true, QJsonValue(), "07/2002", 0.0}};
    const QJsonArray read = ReadWorkbook(path)["rows"].toArray();
    ASSERT_EQ(read.size(), 4);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(read[r].toArray(), expected[r]) << "row " << r + 1;

    // The program's own reader takes the same values.
    WorkbookReader reader;
    ASSERT_TRUE(reader.open(path)) << reader.errorText().toStdString();
    SheetContent sheet;
    ASSERT_TRUE(reader.readSheet(0, &sheet));
    const QList<QVariantList> values = sheet.valuesFromA1(5);
    ASSERT_EQ(values.size(), 4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) {
            // A row ends at its last value.
            const QVariant value = c < values[r].size() ? values[r][c] : QVariant();
            // An invalid variant becomes a JSON null, so a blank that was cut from the end of a
            // row matches the null expected there.
            EXPECT_EQ(QJsonValue::fromVariant(value), expected[r][c]) << "row " << r + 1 << ", column " << c + 1;
        }
}

namespace {

// Looks through subfolders too, so a leftover is found wherever below the folder it was written.
QStringList WorkbooksUnder(const QString& folder) {
    QStringList found;
    QDirIterator it(folder, {QStringLiteral("*.xlsx")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

}  // namespace

// The user presses Escape in the export's progress window while the writer is in the
// middle of the table: the writer takes no further row, no file is left, the stop is
// not left over for the next command, and the next export is written whole.
TEST_F(ExcelExport, EscapeInItsProgressWindowStopsTheExportBetweenRowsAndLeavesNoFile) {
    ScreenHost windows;
    const QList<QVariantList> table = EightFieldRows(40);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Written by the row callback and read by the yield hook while the writer is held, hence
    // atomic. -1 means that no row has been asked for.
    std::atomic<int> highest{-1};
    const TableRows rows{int(table.size()), [&](int r) {
                             highest = r;
                             // Holding the writer at row 10 of 40 means the export cannot finish
                             // before the key is pressed.
                             if (r == 10)
                                 released.wait();  // held until the user has stopped the export
                             return table.at(r);
                         }};
    int pressedAt = 0;
    int turn = 0;
    // Runs on each turn of the waiting export. The key is pressed on the first turn that finds
    // both the window showing and row 10 reached, and the writer is let go exactly one turn later:
    // pressed on turn 5, released on turn 6. The equality test also keeps set_value() from being
    // called twice, which would throw.
    windows.onYield = [&](int) {
        ++turn;
        if (pressedAt == 0) {
            if (ProgressWindow* progress = ShowingProgressWindow(); progress && highest == 10) {
                QTest::keyClick(progress, Qt::Key_Escape);
                pressedAt = turn;
            }
        } else if (turn == pressedAt + 1) {
            release.set_value();  // one turn later: the stop has been seen
        }
    };
    const QString path = ExportArrayToExcel(windows, rows, QStringLiteral("Stopped"), SevenHeaders);
    ASSERT_GT(pressedAt, 0) << "no progress window showed";
    EXPECT_TRUE(path.isEmpty());
    // Row 10 had already been asked for when the stop came; row 11 must never be.
    EXPECT_EQ(highest, 10);
    EXPECT_EQ(windows.progressLog.filter(QStringLiteral("open ")),
              QStringList({QStringLiteral("open Export to Excel")}));
    EXPECT_EQ(ShowingProgressWindow(), nullptr);
    // A flag left set would cancel the next command before it had done anything.
    EXPECT_FALSE(windows.cancelRequested());
    EXPECT_TRUE(WorkbooksUnder(tmp.path()).isEmpty()) << WorkbooksUnder(tmp.path()).join(',').toStdString();

    windows.onYield = nullptr;
    const QString whole = ExportArrayToExcel(windows, table, QStringLiteral("Whole"), SevenHeaders);
    ASSERT_FALSE(whole.isEmpty());
    // The 40 rows and the header.
    EXPECT_EQ(ReadWorkbook(whole)["rows"].toArray().size(), 41);
}
