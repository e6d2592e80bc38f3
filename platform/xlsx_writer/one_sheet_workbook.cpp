/*
 * Owns a libxlsxwriter workbook from creation until close() or discard() frees it. book_ is
 * non-null just while there is something to free, and both reset it before anything can throw, so
 * the destructor never frees twice. Errors leave through fail(), after the file has been removed
 * where one was begun.
 */
#include "platform/xlsx_writer/one_sheet_workbook.h"

#include "platform/core/app_error.h"

#include <QFile>

OneSheetWorkbook::OneSheetWorkbook(const QString& path, const QString& sheetName, const QString& errorSource, Rows rows)
    : path_(path), source_(errorSource) {
    lxw_workbook_options options{};
    options.constant_memory = rows == Rows::InOrder ? LXW_TRUE : LXW_FALSE;
    book_ = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!book_)
        fail(ErrorNumber::FileAccess, QStringLiteral("The workbook ") + path + QStringLiteral(" cannot be created."));
    sheet_ = workbook_add_worksheet(book_, sheetName.toUtf8().constData());
    // The name is checked while book_ still exists, since discard() frees it. discard() is called
    // here by hand because a constructor that throws does not run its own destructor.
    if (!sheet_) {
        // A workbook written row by row also fails here when its row file cannot be made.
        const bool badName = workbook_validate_sheet_name(book_, sheetName.toUtf8().constData()) != LXW_NO_ERROR;
        discard();
        if (badName)
            fail(ErrorNumber::InvalidArgument,
                 QStringLiteral("The sheet name \"") + sheetName + QStringLiteral("\" cannot be used."));
        fail(ErrorNumber::FileAccess, QStringLiteral("The workbook ") + path + QStringLiteral(" cannot be written."));
    }
}

OneSheetWorkbook::~OneSheetWorkbook() {
    if (book_)
        discard();
}

// Call it once. The sheet is freed with the workbook, so pointers from book() and sheet() are dead
// afterwards, also when it throws.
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
