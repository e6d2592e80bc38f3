#include "tests/support/screen/whole_texts.h"

#include "platform/ui/flex_grid.h"
#include "tests/support/screen/hover_tip.h"
#include "tests/support/screen/painted_texts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>

namespace {

QString Cell(int row, int col, const QString& text) {
    return QStringLiteral("(%1, %2) \"%3\"").arg(row).arg(col).arg(text);
}

bool Shown(const FlexGrid& grid, int row, int col) {
    return !grid.isRowHidden(row) && !grid.isColumnHidden(col) && grid.columnWidth(col) > 0 &&
           grid.mergedRange(row, col).width() == 1;
}

// A value that reads as a number: a number, or a text of one (separators and a percent
// sign aside).
bool IsNumber(const FlexGrid& grid, int row, int col) {
    const QVariant value = grid.value(row, col);
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int ||
        value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Float)
        return true;
    bool number = false;
    QString text = grid.text(row, col).trimmed();
    text.remove(QLatin1Char(',')).remove(QLatin1Char('%'));
    text.toDouble(&number);
    return number;
}

// A column a person reads keys in (codes, IDs): one the grid marks so, or one whose
// heading names keys, whatever the grid was told.
bool KeyColumn(const FlexGrid& grid, int col) {
    static const QStringList keyHeadings = {QStringLiteral("Code"),      QStringLiteral("Prod Code"),
                                            QStringLiteral("ID"),        QStringLiteral("Outlet ID"),
                                            QStringLiteral("Outlet SN"), QStringLiteral("Area")};
    return grid.colKey(col) || (grid.fixedRows() > 0 && keyHeadings.contains(grid.text(0, col).trimmed()));
}

// A text the grid may cut on purpose: a value (no heading) that is no number and no key
// (a code, an ID: one word in a column of keys).
bool MayBeCut(const FlexGrid& grid, int row, int col) {
    return row >= grid.fixedRows() && !IsNumber(grid, row, col) &&
           !(KeyColumn(grid, col) && FlexGrid::IsKeyText(grid.text(row, col)));
}

// Each text against its column's width, by the font metrics. A text that may be cut is
// kept aside with its cell (column, row): it counts as cut unless the pointer resting on
// it shows it whole.
QStringList TooWide(const FlexGrid& grid, QList<std::pair<QPoint, QString>>& mayBeCut) {
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    const int line = grid.showGrid() ? 1 : 0;
    QStringList found;
    for (int r = 0; r < grid.rows(); ++r)
        for (int c = 0; c < grid.cols(); ++c) {
            const QString text = grid.text(r, c);
            if (text.isEmpty() || !Shown(grid, r, c))
                continue;
            const int width = QFontMetrics(grid.cellFont(r, c), &grid).horizontalAdvance(text);
            const int room = grid.columnWidth(c) - line - 2 * margin;
            if (width <= room)
                continue;
            const QString finding =
                Cell(r, c, text) + QStringLiteral(" is %1 wide in a room of %2").arg(width).arg(room);
            if (MayBeCut(grid, r, c))
                mayBeCut.append({QPoint(c, r), finding});
            else
                found << finding;
        }
    return found;
}

// Whether the pointer resting on a cell in view shows its whole text.
bool TipShowsWhole(FlexGrid& grid, int row, int col) {
    const QRect cell = grid.cellRect(row, col).intersected(grid.viewport()->rect());
    return !cell.isEmpty() && TipAt(*grid.viewport(), cell.center()) == grid.text(row, col);
}

// A cut text drawn in view: a value that is no number and shows whole under the pointer
// is cut on purpose.
QStringList CutWithoutTip(FlexGrid& grid, const QModelIndex& at) {
    const QString whole = grid.text(at.row(), at.column());
    if (!MayBeCut(grid, at.row(), at.column()))
        return {Cell(at.row(), at.column(), whole) + QStringLiteral(" cut, a heading, a number or a key")};
    if (TipShowsWhole(grid, at.row(), at.column()))
        return {};
    return {Cell(at.row(), at.column(), whole) + QStringLiteral(" cut, and the pointer on it shows it no whole")};
}

// The texts drawn with the grid scrolled to where it stands now.
QStringList DrawnCut(FlexGrid& grid, QSet<QPair<int, int>>& drawn) {
    QStringList found;
    const QRect view = grid.viewport()->rect();
    for (const PaintedText& painted : PaintedTexts(*grid.viewport())) {
        const QModelIndex at = grid.indexAt(painted.place.center().toPoint());
        if (!at.isValid() || !view.contains(painted.place.center().toPoint()))
            continue;
        const QString whole = grid.text(at.row(), at.column());
        const QRect cell = grid.visualRect(at);
        const bool elided = painted.text.endsWith(QChar(0x2026)) && whole.startsWith(painted.text.chopped(1));
        if (painted.text != whole && elided) {
            if (!drawn.contains({at.row(), at.column()}))
                found << CutWithoutTip(grid, at);
        } else if (painted.text != whole)
            found << Cell(at.row(), at.column(), whole) + QStringLiteral(" drawn as \"%1\"").arg(painted.text);
        else if (painted.place.left() < cell.left() - 1 || painted.place.right() > cell.right() + 1)
            found << Cell(at.row(), at.column(), whole) + QStringLiteral(" drawn past its cell");
        drawn.insert({at.row(), at.column()});
    }
    return found;
}

}  // namespace

QStringList CutTexts(FlexGrid& grid) {
    QCoreApplication::processEvents();  // the widths the last changes gave
    QList<std::pair<QPoint, QString>> mayBeCut;
    QStringList found = TooWide(grid, mayBeCut);
    QScrollBar* across = grid.horizontalScrollBar();
    const int start = across->value();
    QSet<QPair<int, int>> drawn;
    // A column at a time, or half a screen, so that each cell shows whole at some step.
    const int step =
        grid.horizontalScrollMode() == QAbstractItemView::ScrollPerItem ? 1 : std::max(across->pageStep() / 2, 1);
    for (int at = across->minimum();; at = std::min(at + step, across->maximum())) {
        across->setValue(at);
        found << DrawnCut(grid, drawn);
        if (at >= across->maximum())
            break;
    }
    // Each value cut on purpose shows whole under the pointer, scrolled into view.
    QScrollBar* down = grid.verticalScrollBar();
    const int top = down->value();
    for (const auto& [cell, finding] : mayBeCut) {
        grid.scrollToCell(cell.y(), cell.x());
        if (!TipShowsWhole(grid, cell.y(), cell.x()))
            found << finding + QStringLiteral(", and the pointer on it shows it no whole");
    }
    down->setValue(top);
    across->setValue(start);
    // Every cell of the first screen's rows showed its text somewhere along the way.
    const QRect view = grid.viewport()->rect();
    for (int r = 0; r < grid.rows(); ++r) {
        const int top = grid.rowViewportPosition(r);
        if (top < 0 || top + grid.rowHeight(r) > view.height())
            continue;
        for (int c = 0; c < grid.cols(); ++c)
            if (Shown(grid, r, c) && !grid.text(r, c).isEmpty() && !drawn.contains({r, c}))
                found << Cell(r, c, grid.text(r, c)) + QStringLiteral(" not drawn");
    }
    return found;
}

namespace {

QString Named(const QWidget& w) {
    return w.objectName().isEmpty() ? QString::fromLatin1(w.metaObject()->className()) : w.objectName();
}

// The widest line of a text, without the marks of its keyboard shortcut.
int TextWidth(const QFontMetrics& metrics, QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QChar(1), QLatin1Char('&'));
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

QString Finding(const QWidget& w, const QString& text, int width, int room) {
    return QStringLiteral("%1 \"%2\" is %3 wide in a room of %4").arg(Named(w), text).arg(width).arg(room);
}

void LabelCut(const QLabel& label, QStringList& found) {
    if (label.text().isEmpty())
        return;
    if (label.wordWrap()) {
        const int tall = label.heightForWidth(label.width());
        if (tall > label.height())
            found << QStringLiteral("%1 \"%2\" needs %3 of height in %4")
                         .arg(Named(label), label.text())
                         .arg(tall)
                         .arg(label.height());
        return;
    }
    // Unwrapped: a plain text against the label's room, a rich one by the width it asks.
    if (label.textFormat() == Qt::PlainText || !Qt::mightBeRichText(label.text())) {
        const QFontMetrics metrics(label.font());
        const int indent = label.indent() >= 0      ? label.indent()
                           : label.frameWidth() > 0 ? metrics.horizontalAdvance(QLatin1Char('x')) / 2
                                                    : 0;
        const int room = label.contentsRect().width() - 2 * label.margin() - indent;
        const int needed = TextWidth(metrics, label.text().trimmed());
        if (needed > room)
            found << Finding(label, label.text(), needed, room);
    } else if (label.minimumSizeHint().width() > label.width()) {
        found << Finding(label, label.text(), label.minimumSizeHint().width(), label.width());
    }
}

void ButtonCut(const QAbstractButton& button, QStringList& found) {
    if (button.text().isEmpty())
        return;
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QRadioButton*>(&button))
        contents = QStyle::SE_RadioButtonContents;
    else if (qobject_cast<const QCheckBox*>(&button))
        contents = QStyle::SE_CheckBoxContents;
    else if (!qobject_cast<const QPushButton*>(&button))
        return;
    int room = button.style()->subElementRect(contents, &option, &button).width();
    if (!button.icon().isNull())
        room -= button.iconSize().width() + 4;
    const int needed = TextWidth(QFontMetrics(button.font()), button.text());
    if (needed > room)
        found << Finding(button, button.text(), needed, room);
}

void GroupTitleCut(const QGroupBox& box, QStringList& found) {
    if (box.title().isEmpty())
        return;
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    if (box.isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    option.textAlignment = box.alignment();
    const QRect label = box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
    const int room = std::min(label.right(), box.width() - 1) - label.left() + 1;
    const int needed = TextWidth(QFontMetrics(box.font()), box.title().trimmed());
    if (needed > room)
        found << Finding(box, box.title(), needed, room);
}

void LineCut(const QLineEdit& line, QStringList& found) {
    const QString text = line.displayText();
    if (text.isEmpty())
        return;
    // The frame and the margin a line box keeps on each side of its text.
    const int frame = line.hasFrame() ? line.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &line) : 0;
    const int room = line.width() - 2 * frame - 2 * 2 - line.textMargins().left() - line.textMargins().right();
    const int needed = QFontMetrics(line.font()).horizontalAdvance(text);
    if (needed > room)
        found << Finding(line, text, needed, room);
}

// Shown: the widget and every parent up to the window are shown, and it has a size.
bool ShownIn(const QWidget& w, const QWidget& window) {
    return w.isVisibleTo(&window) && w.width() > 0 && w.height() > 0;
}

}  // namespace

QStringList UnfitTexts(QWidget& window) {
    QCoreApplication::processEvents();
    QStringList found;
    const QString name = Named(window);
    auto add = [&found, &name](const QStringList& cut) {
        for (const QString& c : cut)
            found << name + QStringLiteral(": ") + c;
    };
    for (FlexGrid* grid : window.findChildren<FlexGrid*>())
        if (ShownIn(*grid, window)) {
            QStringList cut;
            for (const QString& c : CutTexts(*grid))
                cut << Named(*grid) + QStringLiteral(" ") + c;
            add(cut);
        }
    QStringList cut;
    for (const QLabel* label : window.findChildren<QLabel*>())
        if (ShownIn(*label, window) && !label->inherits("QTipLabel"))
            LabelCut(*label, cut);
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (ShownIn(*button, window))
            ButtonCut(*button, cut);
    for (const QGroupBox* box : window.findChildren<QGroupBox*>())
        if (ShownIn(*box, window))
            GroupTitleCut(*box, cut);
    for (const QLineEdit* line : window.findChildren<QLineEdit*>())
        if (ShownIn(*line, window) && !line->parent()->inherits("QAbstractSpinBox") &&
            !line->parent()->inherits("QComboBox") &&
            !qobject_cast<const FlexGrid*>(line->parentWidget() ? line->parentWidget()->parentWidget() : nullptr))
            LineCut(*line, cut);
    add(cut);
    return found;
}

QStringList NumbersHidden(FlexGrid& grid, bool firstOnly) {
    QCoreApplication::processEvents();
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->minimum());
    const int last = std::min(grid.rows(), grid.fixedRows() + 50);
    QStringList hidden;
    for (int p = 0; p < grid.cols(); ++p) {
        const int c = grid.colAtPosition(p);
        if (grid.isColumnHidden(c) || grid.columnWidth(c) <= 0)
            continue;
        int numbers = 0, texts = 0;
        for (int r = grid.fixedRows(); r < last; ++r) {
            if (grid.text(r, c).trimmed().isEmpty())
                continue;
            ++(IsNumber(grid, r, c) ? numbers : texts);
        }
        if (numbers == 0 || numbers < texts)
            continue;
        const int left = grid.columnViewportPosition(c);
        const int right = left + grid.columnWidth(c);
        if (left < 0 || right > grid.viewport()->width())
            hidden << QStringLiteral("%1: the numbers of column %2 (\"%3\") stand at %4..%5 of a view %6 wide")
                          .arg(grid.objectName())
                          .arg(c)
                          .arg(grid.text(0, c))
                          .arg(left)
                          .arg(right)
                          .arg(grid.viewport()->width());
        if (firstOnly)
            break;
    }
    return hidden;
}
