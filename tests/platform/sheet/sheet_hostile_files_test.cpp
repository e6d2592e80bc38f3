// Worksheet files that would wipe a user's file, freeze the window or take the machine's
// memory: each read or saved in a process of its own, refused with its message or read
// whole, within a bound on that process's largest resident size.
#include "platform/sheet/sheet_book.h"
#include "platform/sheet/sheet_files.h"
#include "platform/sheet/sheet_native_file.h"
#include "tests/support/kill_harness.h"
#include "tests/support/test_files.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// Well above what a sound read of these files takes (a text file is read in pieces, and
// one beyond a limit is refused before a cell is made), far below what the unbounded one
// took.
constexpr qint64 kPeakBoundKb = 192 * 1024;
// A text file of 48 MB and 4 million cells, a sheet's limit, read whole: the file is read
// in pieces, and the sheet's store takes 20 bytes a cell (80 MB here) and a text of 11
// Latin-1 letters 16 bytes (64 MB for 4 million). The unbounded read took 839 MB, texts
// kept two bytes a letter 203 MB.
constexpr qint64 kFullTextPeakBoundKb = 200 * 1024;

// vad-sheet-child run to its end; its lines are read as those of vad-save-child.
SaveChildRun RunChild(const QStringList& args) {
    QProcess child;
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vad-sheet-child"), args);
    SaveChildRun run;
    run.finished = child.waitForFinished(600000) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    run.lines = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run;
}

// A sound native file whose one cell is repeated until the file declares `cells` of them:
// its header, length and checksum are right, so only the count can refuse it.
QByteArray NativeFileDeclaring(quint32 cells) {
    SheetBook book;
    book.setValue(1, 1, 1.0);
    const QByteArray one = EncodeNativeBook(book);
    constexpr int header = 8 + 4 + 8 + 4;
    constexpr int record = 4 + 4 + 4 + 1 + 8 + 4;  // row, column, format, type, number, no formula
    // After the cells: the sheet's protection, visibility, print titles, arrays, names,
    // merges, filter, frozen panes, page layout, tab colour and gridlines, then the book's
    // date system and names.
    constexpr int tail = 1 + 4 + 1 + 16 + 16 + 4 + 4 + 4 + 16 + 4 + 4 + 1 + 3 * 4 + 4 + 1 + 1 + 4;
    QByteArray body = one.mid(header, one.size() - header - tail - record - 4);
    {
        QDataStream out(&body, QIODevice::Append);
        out << cells;
    }
    body.reserve(body.size() + qsizetype(cells) * record + tail);
    const QByteArray cell = one.mid(one.size() - tail - record, record);
    for (quint32 i = 0; i < cells; ++i)
        body += cell;
    body += one.right(tail);
    QByteArray file = one.left(8);
    QDataStream out(&file, QIODevice::Append);
    out << quint32(3) << quint64(body.size())
        << quint32(crc32(crc32(0L, nullptr, 0), reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size())));
    return file + body;
}

// A sheet whose lines would hold more fields than a text file is read with: 300 rows, each
// with a value in column A and one in the last column.
QString TooWideForText(const QString& path) {
    SheetBook book;
    for (int r = 1; r <= 300; ++r) {
        book.setValue(r, 1, QStringLiteral("row %1").arg(r));
        book.setValue(r, CellAddress::MaxCol, double(r));
    }
    QString error;
    if (!SaveSheetBook(book, path, SheetFileFormat::Native, &error))
        ADD_FAILURE() << error.toStdString();
    return path;
}

TEST(SheetHostileFiles, RefusedWithTheirMessageOrReadWholeInBoundedMemory) {
    QTemporaryDir dir;
    const QByteArray previous("the user's previous file\r\n");
    const QString target = dir.filePath(QStringLiteral("previous.txt"));

    // 200,000 lines under a first line of 30 fields: six million cells in the bounding
    // box, 230,000 in the lines.
    QByteArray ragged;
    for (int c = 1; c <= 30; ++c)
        ragged += (c > 1 ? "\t" : "") + QByteArray("h") + QByteArray::number(c);
    ragged += "\r\n";
    for (int r = 2; r <= 200000; ++r)
        ragged += "v" + QByteArray::number(r) + "\r\n";
    const QString raggedPath = WriteTestFile(dir.filePath(QStringLiteral("ragged.txt")), ragged);

    // One line of 60 MB: one text longer than a workbook's may be.
    QByteArray longLine(60 << 20, 'x');
    longLine += "\tend\r\n";
    const QString longPath = WriteTestFile(dir.filePath(QStringLiteral("long line.txt")), longLine);

    // 50 MB of lines of 20 numbers: 8.7 million cells, more than twice a sheet's.
    QByteArray line;
    for (int c = 1; c <= 20; ++c)
        line += (c > 1 ? "\t" : "") + QByteArray("123.5");
    line += "\r\n";
    const QString manyCellsPath =
        WriteTestFile(dir.filePath(QStringLiteral("many cells.txt")), line.repeated((50 << 20) / line.size()));

    // 48 MB of lines of 10 numbers and 10 texts: 4 million cells, as many as a sheet takes.
    QByteArray numbers;
    for (int c = 1; c <= 20; ++c)
        numbers += (c > 1 ? "\t" : "") + QByteArray(c % 2 ? "123456.7890" : "price.notes");
    numbers += "\r\n";
    const QString fullPath =
        WriteTestFile(dir.filePath(QStringLiteral("full sheet.txt")), numbers.repeated(4'000'000 / 20));

    // 48 MB of 3.99 million cells of one text, of texts each its own, and of numbers each its own.
    const auto lines = [](const std::function<QByteArray(int)>& field) {
        QByteArray all;
        all.reserve(48'100'000);
        for (int n = 0; n < 3'990'000; ++n)
            all += field(n) + (n % 20 == 19 ? "\r\n" : "\t");
        return all;
    };
    const QString samePath =
        WriteTestFile(dir.filePath(QStringLiteral("same.txt")), lines([](int) { return QByteArray("pricenotes1"); }));
    const QString uniquePath =
        WriteTestFile(dir.filePath(QStringLiteral("unique.txt")),
                      lines([](int n) { return "u" + QByteArray::number(n).rightJustified(10, '0'); }));
    const QString numbersPath =
        WriteTestFile(dir.filePath(QStringLiteral("numbers.txt")),
                      lines([](int n) { return QByteArray::number(n / 7.0, 'f', 3).rightJustified(11, '0'); }));

    // One column beyond a sheet's last, and one row beyond its last.
    QByteArray wide = QByteArray("x\t").repeated(CellAddress::MaxCol) + "beyond\r\n";
    const QString widePath = WriteTestFile(dir.filePath(QStringLiteral("wide.txt")), wide);
    const QString longPath2 =
        WriteTestFile(dir.filePath(QStringLiteral("long.txt")), QByteArray("1\r\n").repeated(CellAddress::MaxRow + 1));

    struct Case {
        const char* name;
        QStringList args;
        QString message;  // empty: read (and saved) whole
        QString cells;
        QString longest;
        qint64 peakBoundKb = kPeakBoundKb;
    };
    const Case cases[] = {
        {"too wide a sheet saved as .txt",
         {QStringLiteral("resave"), TooWideForText(dir.filePath(QStringLiteral("wide.vws"))), target},
         QStringLiteral("the sheet is too large for a text file"),
         QStringLiteral("600"),
         {}},
        {"a .vws declaring 4.6 million cells",
         {QStringLiteral("open"),
          WriteTestFile(dir.filePath(QStringLiteral("declared.vws")), NativeFileDeclaring(4'600'000))},
         QStringLiteral("the file holds more than"),
         {},
         {}},
        {"a ragged .txt of 200,000 lines saved as .txt",
         {QStringLiteral("resave"), raggedPath, target},
         {},
         QStringLiteral("200029"),
         QStringLiteral("7")},
        {"one 60 MB line",
         {QStringLiteral("open"), longPath},
         QStringLiteral("the file holds a text longer than 4 MB"),
         {},
         {}},
        {"50 MB of more cells than a sheet",
         {QStringLiteral("open"), manyCellsPath},
         QStringLiteral("the file holds more cells than a sheet"),
         {},
         {}},
        {"48 MB of 4 million numbers and texts",
         {QStringLiteral("open"), fullPath},
         {},
         QStringLiteral("4000000"),
         QStringLiteral("11"),
         kFullTextPeakBoundKb},
        {"48 MB of one text in 3.99 million cells",
         {QStringLiteral("open"), samePath},
         {},
         QStringLiteral("3990000"),
         QStringLiteral("11"),
         kFullTextPeakBoundKb},
        {"48 MB of 3.99 million texts each its own",
         {QStringLiteral("open"), uniquePath},
         {},
         QStringLiteral("3990000"),
         QStringLiteral("11"),
         kFullTextPeakBoundKb},
        {"48 MB of 3.99 million numbers each its own",
         {QStringLiteral("open"), numbersPath},
         {},
         QStringLiteral("3990000"),
         QStringLiteral("0"),
         kFullTextPeakBoundKb},
        {"16,385 columns",
         {QStringLiteral("open"), widePath},
         QStringLiteral("the file holds more columns than a sheet (16,384)"),
         {},
         {}},
        {"1,048,577 rows",
         {QStringLiteral("open"), longPath2},
         QStringLiteral("the file holds more rows than a sheet (1,048,576)"),
         {},
         {}},
    };
    for (const Case& c : cases) {
        WriteTestFile(target, previous);
        const SaveChildRun run = RunChild(c.args);
        ASSERT_TRUE(run.finished) << c.name << ": " << run.lines.join('\n').toStdString();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(run.messages().isEmpty()) << c.name << ": " << run.messages().join('\n').toStdString();
        } else {
            ASSERT_EQ(run.messages().size(), 1) << c.name << ": " << run.lines.join('\n').toStdString();
            EXPECT_TRUE(run.messages().first().startsWith(c.message))
                << c.name << ": " << run.messages().first().toStdString();
        }
        EXPECT_EQ(run.value(QStringLiteral("CELLS")), c.cells) << c.name;
        if (!c.longest.isEmpty()) {
            EXPECT_EQ(run.value(QStringLiteral("LONGEST")), c.longest) << c.name;
        }
        if (c.args.first() == QLatin1String("resave")) {
            // Refused: the old file untouched. Saved: the file as it was read.
            EXPECT_EQ(ReadTestFile(target), c.message.isEmpty() ? ReadTestFile(c.args.at(1)) : previous) << c.name;
        }
#if !defined(VAD_SANITIZED)  // the sanitizer's shadow memory counts in the resident size
        EXPECT_LT(run.value(QStringLiteral("PEAK_KB")).toLongLong(), c.peakBoundKb) << c.name;
#endif
    }
}

}  // namespace
