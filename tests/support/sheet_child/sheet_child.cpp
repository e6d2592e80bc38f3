// The worksheet's file reading and saving in a process of its own, so that a test can
// measure what a hostile file costs without the test program's own memory in the count.
// It prints, one line each:
//   MESSAGE <text>   why the file was refused, as the window would show it
//   CELLS <n>        the cells of the book after the read
//   LONGEST <n>      the characters of the longest text the book holds
//   PEAK_KB <n>      the process's largest resident size
//   DONE             the command returned
//
// vad-sheet-child open <file>            reads the file as File Open does
// vad-sheet-child resave <file> <target> reads the file, then saves it as target, in the
//                                        format of target's suffix, as Save does
#include "platform/sheet/sheet_book.h"
#include "platform/sheet/sheet_files.h"
#include "tests/support/peak_memory.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

void say(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void describe(const SheetBook& book) {
    qint64 cells = 0, longest = 0;
    for (int i = 1; i <= book.sheetCount(); ++i)
        book.sheet(i).cells.forEach([&](quint64, const CellData& cell) {
            ++cells;
            if (cell.value.typeId() == QMetaType::QString)
                longest = std::max(longest, qint64(cell.value.toString().size()));
        });
    say(QStringLiteral("CELLS %1").arg(cells));
    say(QStringLiteral("LONGEST %1").arg(longest));
}

int run(const QStringList& args) {
    const QString command = args.value(0);
    if ((command != QLatin1String("open") || args.size() != 2) &&
        (command != QLatin1String("resave") || args.size() != 3)) {
        say(QStringLiteral("MESSAGE usage: vad-sheet-child open <file> | resave <file> <target>"));
        return 2;
    }
    SheetBook book;
    int format = 0;
    QString error;
    if (!LoadSheetBook(&book, args.at(1), &format, &error)) {
        say(QStringLiteral("MESSAGE ") + error);
    } else {
        describe(book);
        if (command == QLatin1String("resave") &&
            !SaveSheetBook(book, args.at(2), SheetFileFormatOfName(args.at(2)), &error))
            say(QStringLiteral("MESSAGE ") + error);
    }
    say(QStringLiteral("PEAK_KB %1").arg(PeakResidentKb()));
    say(QStringLiteral("DONE"));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return run(app.arguments().mid(1));
}
