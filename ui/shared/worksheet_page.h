#pragma once

class QString;
class SheetBook;

// The worksheet window (ui/worksheet) as the sheet writers of other windows see it: the
// main frame shows it (MainFrame::openWorksheet) and they write into its book from cell
// A1 on; showing it never clears the book.
class WorksheetPage {
public:
    virtual SheetBook& book() const = 0;
    // Status panel 1.
    virtual void setStatusText(const QString& text) = 0;

protected:
    ~WorksheetPage() = default;
};
