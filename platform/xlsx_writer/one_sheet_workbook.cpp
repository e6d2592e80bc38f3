#include "platform/xlsx_writer/one_sheet_workbook.h"

#include "platform/core/app_error.h"

#include <QFile>

OneSheetWorkbook::OneSheetWorkbook(const QString& path, const QString& sheetName, const QString& errorSource)
    : path_(path), source_(errorSource) {
    book_ = workbook_new(QFile::encodeName(path).constData());
    if (!book_)
        fail(ErrorNumber::FileAccess, QStringLiteral("The workbook ") + path + QStringLiteral(" cannot be created."));
    sheet_ = workbook_add_worksheet(book_, sheetName.toUtf8().constData());
    if (!sheet_) {
        discard();
        fail(ErrorNumber::InvalidArgument,
             QStringLiteral("The sheet name \"") + sheetName + QStringLiteral("\" cannot be used."));
    }
}

OneSheetWorkbook::~OneSheetWorkbook() {
    if (book_)
        discard();
}

void OneSheetWorkbook::close() {
    const lxw_error result = workbook_close(book_);
    book_ = nullptr;
    if (result != LXW_NO_ERROR) {
        QFile::remove(path_);
        fail(ErrorNumber::FileAccess, QStringLiteral("The workbook ") + path_ + QStringLiteral(" cannot be written: ") +
                                          QString::fromUtf8(lxw_strerror(result)));
    }
}

void OneSheetWorkbook::fail(int number, const QString& what) const { throw AppError(number, what, source_); }

// libxlsxwriter frees a workbook only by writing it; the half-made file goes at once.
void OneSheetWorkbook::discard() {
    workbook_close(book_);
    book_ = nullptr;
    QFile::remove(path_);
}

QString QuotedSheetName(const QString& sheetName) {
    return '\'' + QString(sheetName).replace('\'', QStringLiteral("''")) + '\'';
}
