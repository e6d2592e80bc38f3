#pragma once

#include <QPointer>
#include <QWidget>

class FlexGrid;
class QLabel;
class QPlainTextEdit;

// "Flex Cell Note" ("frmFlexNote"): a window without a border that shows the explanatory
// note kept with a cell of a picker grid. It sizes itself to its text and closes on Esc
// and when another window becomes active.
class CellNoteWindow : public QWidget {
    Q_OBJECT
public:
    explicit CellNoteWindow(QWidget* parent = nullptr);

    // "Explanatory Note": a new note window on the note of the grid's selected cell, at the
    // pointer; null, and no window, on the heading row or column or for a cell whose data
    // is no text.
    static CellNoteWindow* ExplainCell(const FlexGrid& grid);
    // The note as that window shows it: trimmed, and when longer than 50 characters cut
    // into pieces of 50, as many as its length over 50 rounded (halves to even) plus one,
    // each followed by a line break.
    static QString NoteLines(const QString& note);

    // Shows the window beside a cell with the text it holds, and remembers the cell: when
    // the user empties the text, the cell's note goes with the window.
    void ShowNote(FlexGrid* grid, int row, int col);

    void setNote(const QString& text);
    QString note() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The label measures the text; the window takes its size plus the margins.
    QSize measuredSize(int extraWidth, int extraHeight);

    QPlainTextEdit* txtNote_;
    QLabel* lblNote_;
    QPointer<FlexGrid> grid_;
    int row_ = -1;
    int col_ = -1;
};
