#pragma once

#include <QString>
#include <xlsxwriter.h>

// A new workbook of one named sheet, written through libxlsxwriter. Opening and closing
// fail cleanly: a file that cannot be created or written raises AppError (FileAccess), a
// sheet name the format refuses raises AppError (InvalidArgument), each with the given
// source, and no file is left behind. A workbook dropped before close() is removed too.
class OneSheetWorkbook {
public:
    // InOrder: the rows are written top to bottom and each goes to disk when the next
    // begins, so a long table costs one row of memory; its texts are then stored in their
    // cells, not in the shared text table. A row's format is set before its cells.
    enum class Rows { AnyOrder, InOrder };

    OneSheetWorkbook(const QString& path, const QString& sheetName, const QString& errorSource = {},
                     Rows rows = Rows::AnyOrder);
    ~OneSheetWorkbook();
    OneSheetWorkbook(const OneSheetWorkbook&) = delete;
    OneSheetWorkbook& operator=(const OneSheetWorkbook&) = delete;

    lxw_workbook* book() const { return book_; }
    lxw_worksheet* sheet() const { return sheet_; }

    // Writes the file out.
    void close();

private:
    [[noreturn]] void fail(int number, const QString& what) const;
    void discard();

    QString path_;
    QString source_;
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
};

// A sheet name as formulas and defined names quote it: 'It''s'.
QString QuotedSheetName(const QString& sheetName);
