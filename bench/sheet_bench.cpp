// Times the worksheet book on a large sheet: writing a block, inserting a row, sorting,
// copying as text, and saving and reading each file format.
// Usage: sheet-bench [rows] (default 50000 rows of 10 columns).
//
// sheet-bench --recompute <workbook> <target.xlsx> opens a workbook as File Open does,
// computes every formula anew as Tools > Recalc does, and saves it as a workbook, as Save
// As does: the worksheet's own results, for another program to compare. It prints the time
// of each step and the peak resident size after it.
#include "platform/core/free_memory.h"
#include "platform/sheet/sheet_book.h"
#include "platform/sheet/sheet_files.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

namespace {

template <typename F>
void Time(const char* what, F f) {
    QElapsedTimer t;
    t.start();
    f();
    std::printf("%-28s %8lld ms\n", what, static_cast<long long>(t.elapsed()));
}

int Recompute(const QString& from, const QString& to) {
    SheetBook book;
    int format = 0;
    QString error;
    bool ok = false;
    const auto step = [](const char* what, auto f) {
        Time(what, f);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("%-28s %8ld MB\n", "  peak memory", usage.ru_maxrss / 1024);  // kilobytes on Linux
    };
    step("open", [&] { ok = LoadSheetBook(&book, from, &format, &error); });
    if (ok) {
        step("recalc", [&] { book.recalc(); });
        step("save", [&] { ok = SaveSheetBook(book, to, SheetFileFormat::Xlsx, &error); });
    }
    if (!ok)
        std::fprintf(stderr, "%s\n", qPrintable(error));
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    MapLargeBlocksApart();
    QCoreApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--recompute")
        return Recompute(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    const int rows = argc > 1 ? std::atoi(argv[1]) : 50000;
    const int cols = 10;
    QList<QVariantList> block(rows, QVariantList(cols));
    for (int r = 0; r < rows; ++r) {
        block[r][0] = QStringLiteral("%1").arg((r * 7919) % rows, 6, 10, QChar('0'));
        block[r][1] = QStringLiteral("Variety %1").arg(r);
        for (int c = 2; c < cols; ++c)
            block[r][c] = (r * 31 + c) % 1000 / 10.0;
    }
    std::printf("%d rows x %d columns\n", rows, cols);
    SheetBook book;
    Time("copyFromArray", [&] { book.copyFromArray(1, 1, 1, rows, cols, block); });
    Time("lastRow", [&] { book.lastRow(); });
    Time("insert a row at 2", [&] { book.insertRange(CellRange{2, 1, 2, CellAddress::MaxCol}, ShiftKind::Rows); });
    Time("sort on two keys", [&] { book.sort(3, 1, rows + 1, cols, 1, -3); });
    book.setSelection(1, 1, rows + 1, cols);
    Time("copy as text", [&] { book.copyText(); });
    FormatChange bold;
    bold.bold = true;
    Time("bold over the block", [&] { book.formatSelection(bold); });

    QTemporaryDir dir;
    for (int format : {SheetFileFormat::Native, SheetFileFormat::Xlsx, SheetFileFormat::Text}) {
        const QString path = dir.filePath(QStringLiteral("bench") + SheetFileSuffix(format));
        QString error;
        bool ok = false;
        const QByteArray save = ("save " + SheetFileSuffix(format)).toLatin1();
        const QByteArray load = ("load " + SheetFileSuffix(format)).toLatin1();
        Time(save.constData(), [&] { ok = SaveSheetBook(book, path, format, &error); });
        if (!ok) {
            std::printf("  failed: %s\n", qPrintable(error));
            continue;
        }
        SheetBook loaded;
        int read = 0;
        Time(load.constData(), [&] { ok = LoadSheetBook(&loaded, path, &read, &error); });
        std::printf("  %lld bytes%s\n", static_cast<long long>(QFileInfo(path).size()),
                    ok ? "" : qPrintable(QStringLiteral(", failed: ") + error));
    }
    return 0;
}
