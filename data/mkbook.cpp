// Writes the empty one-sheet workbook the data collectors start from ("DIZ DataInput.xlsx").
#include "platform/sheet/sheet_book.h"
#include "platform/sheet/sheet_files.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: vad-mkbook <workbook.xlsx>\n");
        return 2;
    }
    SheetBook book;
    QString error;
    if (!SaveSheetBook(book, QString::fromLocal8Bit(argv[1]), SheetFileFormat::Xlsx, &error)) {
        std::fprintf(stderr, "vad-mkbook: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
