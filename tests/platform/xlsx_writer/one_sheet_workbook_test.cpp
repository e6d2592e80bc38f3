/*
 * Checks that OneSheetWorkbook writes a file with one named sheet, and that a failure or an early
 * end leaves no file behind. A workbook is built from a path and a sheet name, filled through
 * sheet() with libxlsxwriter calls, and finished by close(). Faults arrive as an AppError with
 * number, description and source.
 */
#include "platform/core/app_error.h"
#include "platform/xlsx_writer/one_sheet_workbook.h"
#include "tests/support/workbook_reader.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so every test starts with its own empty folder
// and can compare the whole list of what is left.
class OneSheetWorkbookTest : public ::testing::Test {
protected:
    // Lists the whole folder rather than looking for book.xlsx, so a leftover under another name
    // shows up too.
    QStringList filesLeft() const { return QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

    // Opens and closes a workbook, returning what it raised.
    static AppError raised(const QString& path, const QString& sheetName) {
        // Construction, writing and closing share one try block, so callers need not know which
        // step raises.
        try {
            OneSheetWorkbook workbook(path, sheetName, QStringLiteral("WriteTest"));
            worksheet_write_string(workbook.sheet(), 0, 0, "Code", nullptr);
            workbook.close();
        } catch (const AppError& e) {
            return e;
        }
        // Marks the test as failed but goes on, since this function must still return a value.
        ADD_FAILURE() << "no error raised for " << path.toStdString();
        return AppError(0, {});
    }

    QTemporaryDir tmp;
};

TEST_F(OneSheetWorkbookTest, WritesTheNamedSheetOnClose) {
    const QString path = tmp.filePath(QStringLiteral("book.xlsx"));
    // An apostrophe inside a sheet name is allowed; only a name that starts with one is refused
    // below.
    OneSheetWorkbook workbook(path, QStringLiteral("It's data"));
    worksheet_write_string(workbook.sheet(), 0, 0, "Code", nullptr);
    // The file is complete only after close, so it must come before ReadWorkbook.
    workbook.close();
    const QJsonObject book = ReadWorkbook(path);
    EXPECT_EQ(book["sheets"].toArray(), QJsonArray({"It's data"}));
    // One row of one cell; built by append, as a braced array of one array reads as a copy.
    QJsonArray rows;
    rows.append(QJsonArray{"Code"});
    EXPECT_EQ(book["rows"].toArray(), rows);
}

TEST_F(OneSheetWorkbookTest, AFileThatCannotBeCreatedRaisesAndLeavesNoFile) {
    // A folder that is a file cannot be written into, whoever runs the test.
    QFile plain(tmp.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Uses the plain file as if it were a folder, so creating the workbook must fail.
    const QString path = plain.fileName() + QStringLiteral("/book.xlsx");
    const AppError e = raised(path, QStringLiteral("Data"));
    EXPECT_EQ(e.number(), ErrorNumber::FileAccess);
    EXPECT_TRUE(e.description().startsWith(QStringLiteral("The workbook ") + path + QStringLiteral(" cannot be ")))
        << e.description().toStdString();
    EXPECT_EQ(e.source(), QStringLiteral("WriteTest"));
    // The plain file itself must survive the failure.
    EXPECT_EQ(filesLeft(), QStringList{"plain"});
}

TEST_F(OneSheetWorkbookTest, ASheetNameTheFormatRefusesRaisesAndLeavesNoFile) {
    // One name for each rule: brackets are forbidden, 31 characters is the limit and the second
    // name has 32, and a name may not begin with an apostrophe.
    for (const QString& name : {QStringLiteral("Prices [2024]"), QStringLiteral("A sheet name of thirty-two chars"),
                                QStringLiteral("'Quoted")}) {
        const AppError e = raised(tmp.filePath(QStringLiteral("book.xlsx")), name);
        EXPECT_EQ(e.number(), ErrorNumber::InvalidArgument) << name.toStdString();
        EXPECT_EQ(e.description(), QStringLiteral("The sheet name \"") + name + QStringLiteral("\" cannot be used."));
        EXPECT_EQ(e.source(), QStringLiteral("WriteTest"));
        EXPECT_EQ(filesLeft(), QStringList{}) << name.toStdString();
    }
}

TEST_F(OneSheetWorkbookTest, AWorkbookDroppedBeforeCloseLeavesNoFile) {
    {
        // The inner block destroys the workbook without close, before the folder is listed.
        OneSheetWorkbook workbook(tmp.filePath(QStringLiteral("book.xlsx")), QStringLiteral("Data"));
        worksheet_write_string(workbook.sheet(), 0, 0, "Code", nullptr);
    }
    EXPECT_EQ(filesLeft(), QStringList{});
}

// The name is put in single quotes and each quote inside is doubled, the form sheet names take in
// references.
TEST(QuotedSheetName, DoublesQuotesInside) {
    EXPECT_EQ(QuotedSheetName(QStringLiteral("VAD Data")), QStringLiteral("'VAD Data'"));
    EXPECT_EQ(QuotedSheetName(QStringLiteral("It's")), QStringLiteral("'It''s'"));
}

}  // namespace
