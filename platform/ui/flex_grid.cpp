#include "platform/ui/flex_grid.h"

#include "platform/ui/number_format.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPalette>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QTextStream>
#include <algorithm>
#include <numeric>

namespace {

constexpr int OwnAlignmentRole = Qt::UserRole + 1;

}  // namespace

Qt::Alignment FlexGrid::qtAlignment(int code, bool numeric) {
    switch (code) {
    case FlexGrid::LeftTop: return Qt::AlignLeft | Qt::AlignTop;
    case FlexGrid::LeftCenter: return Qt::AlignLeft | Qt::AlignVCenter;
    case FlexGrid::LeftBottom: return Qt::AlignLeft | Qt::AlignBottom;
    case FlexGrid::CenterTop: return Qt::AlignHCenter | Qt::AlignTop;
    case FlexGrid::CenterCenter: return Qt::AlignCenter;
    case FlexGrid::CenterBottom: return Qt::AlignHCenter | Qt::AlignBottom;
    case FlexGrid::RightTop: return Qt::AlignRight | Qt::AlignTop;
    case FlexGrid::RightCenter: return Qt::AlignRight | Qt::AlignVCenter;
    case FlexGrid::RightBottom: return Qt::AlignRight | Qt::AlignBottom;
    default: return (numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
}

// A cell: the raw value lives in the edit role; the display role formats it by its
// column, and cells without colours of their own take the fixed or grid colours.
class FlexGrid::Item : public QTableWidgetItem {
public:
    Item() : QTableWidgetItem(UserType) {}
    QTableWidgetItem* clone() const override { return new Item(*this); }

    QVariant data(int role) const override {
        const auto* grid = static_cast<const FlexGrid*>(tableWidget());
        if (!grid)
            return QTableWidgetItem::data(role);
        const int r = row();
        const int c = column();
        switch (role) {
        case Qt::DisplayRole: {
            const QVariant raw = QTableWidgetItem::data(Qt::EditRole);
            const QString format = grid->colFormat(c);
            double number = 0;
            if (!format.isEmpty() && ReadNumber(raw, &number))
                return FormatNumber(number, format);
            return raw.toString();
        }
        case Qt::BackgroundRole: {
            const QVariant own = QTableWidgetItem::data(role);
            if (own.isValid() || !grid->isFixedCell(r, c))
                return own;
            return QBrush(grid->backColorFixed());
        }
        case Qt::ForegroundRole: {
            const QVariant own = QTableWidgetItem::data(role);
            if (own.isValid() || !grid->isFixedCell(r, c))
                return own;
            return QBrush(grid->foreColorFixed());
        }
        case Qt::TextAlignmentRole: {
            const QVariant own = QTableWidgetItem::data(OwnAlignmentRole);
            double number = 0;
            const bool numeric = ReadNumber(QTableWidgetItem::data(Qt::EditRole), &number);
            return QVariant::fromValue(qtAlignment(own.isValid() ? own.toInt() : grid->colAlignment(c), numeric));
        }
        default: return QTableWidgetItem::data(role);
        }
    }
};

FlexGrid::FlexGrid(QWidget* parent) : QTableWidget(parent) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setItemPrototype(new Item);
    setEditable(false);
    const QPalette pal = palette();
    backColor_ = pal.color(QPalette::Base);
    gridColor_ = QColor(0xC0, 0xC0, 0xC0);
    backColorFixed_ = pal.color(QPalette::Button);
    foreColorFixed_ = pal.color(QPalette::ButtonText);
    gridColorFixed_ = QColor(0x80, 0x80, 0x80);
    connect(this, &QTableWidget::cellClicked, this, &FlexGrid::onCellClicked);
    installDelegate();
}

void FlexGrid::setCols(int cols) { setColumnCount(cols); }

void FlexGrid::setFixedRows(int n) {
    fixedRows_ = n;
    viewport()->update();
}

void FlexGrid::setFixedCols(int n) {
    fixedCols_ = n;
    viewport()->update();
}

void FlexGrid::clearGrid() {
    for (int c = 0; c < columnCount(); ++c)
        setColumnHidden(c, false);
    for (int r = 0; r < rowCount(); ++r)
        setRowHidden(r, false);
    clearSpans();
    clear();
    setRowCount(0);
    setColumnCount(0);
    colAlign_.clear();
    colType_.clear();
    colFormat_.clear();
    hiddenWidth_.clear();
    outline_.clear();
    merged_.clear();
    collapsed_.clear();
    shares_.clear();
    lastSortCol_ = -1;
}

FlexGrid::Item* FlexGrid::cell(int row, int col) {
    if (row < 0 || col < 0 || row >= rowCount() || col >= columnCount())
        return nullptr;
    auto* it = static_cast<Item*>(item(row, col));
    if (!it) {
        it = new Item;
        setItem(row, col, it);
    }
    return it;
}

QTableWidgetItem* FlexGrid::cellItem(int row, int col) { return cell(row, col); }

const FlexGrid::Item* FlexGrid::cellAt(int row, int col) const { return static_cast<const Item*>(item(row, col)); }

void FlexGrid::setValue(int row, int col, const QVariant& value) {
    if (Item* it = cell(row, col))
        it->setData(Qt::EditRole, value);
}

QVariant FlexGrid::value(int row, int col) const {
    const Item* it = cellAt(row, col);
    return it ? it->QTableWidgetItem::data(Qt::EditRole) : QVariant();
}

QString FlexGrid::text(int row, int col) const {
    const Item* it = cellAt(row, col);
    return it ? it->data(Qt::DisplayRole).toString() : QString();
}

void FlexGrid::loadRows(const QList<QVariantList>& rows) {
    const bool sorting = isSortingEnabled();
    setSortingEnabled(false);
    setUpdatesEnabled(false);
    setRowCount(fixedRows_ + int(rows.size()));
    changeCells(fixedRows_, fixedCols_, fixedRows_ + int(rows.size()) - 1, columnCount() - 1, [&] {
        for (int r = 0; r < rows.size(); ++r) {
            const QVariantList& fields = rows.at(r);
            for (int f = 0; f < fields.size() && fixedCols_ + f < columnCount(); ++f)
                setValue(fixedRows_ + r, fixedCols_ + f, fields.at(f));
        }
    });
    setUpdatesEnabled(true);
    setSortingEnabled(sorting);
}

void FlexGrid::changeCells(int r1, int c1, int r2, int c2, const std::function<void()>& change) {
    {
        const QSignalBlocker quiet(model());
        change();
    }
    r1 = std::max(r1, 0);
    c1 = std::max(c1, 0);
    r2 = std::min(r2, rowCount() - 1);
    c2 = std::min(c2, columnCount() - 1);
    if (r1 > r2 || c1 > c2)
        return;
    // One cell alone is reported as the view reports it, the grid's cell signals too.
    emit model()->dataChanged(model()->index(r1, c1), model()->index(r2, c2));
}

void FlexGrid::setColAlignment(int col, int code) {
    colAlign_[col] = code;
    viewport()->update();
}

int FlexGrid::colAlignment(int col) const { return colAlign_.value(col, General); }

void FlexGrid::setColDataType(int col, int type) { colType_[col] = type; }

int FlexGrid::colDataType(int col) const { return colType_.value(col, TypeText); }

void FlexGrid::setColFormat(int col, const QString& format) {
    colFormat_[col] = format;
    viewport()->update();
}

QString FlexGrid::colFormat(int col) const { return colFormat_.value(col); }

void FlexGrid::setColumnShares(const QList<double>& shares) {
    shares_ = shares;
    applyShares();
}

void FlexGrid::applyShares() {
    const int width = viewport()->width();
    for (int c = 0; c < shares_.size() && c < columnCount(); ++c)
        setColumnWidth(c, int(shares_.at(c) * width));
}

void FlexGrid::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    applyShares();
}

void FlexGrid::setColHidden(int col, bool hidden) {
    if (hidden && !isColumnHidden(col))
        hiddenWidth_[col] = columnWidth(col);
    setColumnHidden(col, hidden);
}

int FlexGrid::colWidth(int col) const { return isColumnHidden(col) ? hiddenWidth_.value(col, 0) : columnWidth(col); }

void FlexGrid::setExtendLastCol(bool on) { horizontalHeader()->setStretchLastSection(on); }

void FlexGrid::setEditable(bool on) {
    setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed
                       : QAbstractItemView::NoEditTriggers);
}

void FlexGrid::setCellBackColor(int row, int col, const QColor& color) {
    if (Item* it = cell(row, col))
        it->setData(Qt::BackgroundRole, color.isValid() ? QVariant(QBrush(color)) : QVariant());
}

QColor FlexGrid::cellBackColor(int row, int col) const {
    const Item* it = cellAt(row, col);
    const QVariant own = it ? it->QTableWidgetItem::data(Qt::BackgroundRole) : QVariant();
    return own.isValid() ? own.value<QBrush>().color() : QColor();
}

void FlexGrid::setCellForeColor(int row, int col, const QColor& color) {
    if (Item* it = cell(row, col))
        it->setData(Qt::ForegroundRole, color.isValid() ? QVariant(QBrush(color)) : QVariant());
}

QColor FlexGrid::cellForeColor(int row, int col) const {
    const Item* it = cellAt(row, col);
    const QVariant own = it ? it->QTableWidgetItem::data(Qt::ForegroundRole) : QVariant();
    return own.isValid() ? own.value<QBrush>().color() : QColor();
}

QFont FlexGrid::cellFont(int row, int col) const {
    const Item* it = cellAt(row, col);
    const QVariant own = it ? it->QTableWidgetItem::data(Qt::FontRole) : QVariant();
    return own.isValid() ? own.value<QFont>() : font();
}

namespace {
template <typename Change>
void ChangeFont(QTableWidgetItem* it, const QFont& base, Change change) {
    if (!it)
        return;
    const QVariant own = it->data(Qt::FontRole);
    QFont f = own.isValid() ? own.value<QFont>() : base;
    change(f);
    it->setData(Qt::FontRole, f);
}
}  // namespace

void FlexGrid::setCellBold(int row, int col, bool on) {
    ChangeFont(cell(row, col), font(), [on](QFont& f) { f.setBold(on); });
}

void FlexGrid::setCellItalic(int row, int col, bool on) {
    ChangeFont(cell(row, col), font(), [on](QFont& f) { f.setItalic(on); });
}

void FlexGrid::setCellUnderline(int row, int col, bool on) {
    ChangeFont(cell(row, col), font(), [on](QFont& f) { f.setUnderline(on); });
}

void FlexGrid::setCellFontName(int row, int col, const QString& name) {
    ChangeFont(cell(row, col), font(), [&name](QFont& f) { f.setFamily(name); });
}

void FlexGrid::setCellFontSize(int row, int col, double points) {
    ChangeFont(cell(row, col), font(), [points](QFont& f) { f.setPointSizeF(points); });
}

void FlexGrid::setRangeData(int r1, int c1, int r2, int c2, int role, const QVariant& value) {
    changeCells(r1, c1, r2, c2, [&] {
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c)
                if (Item* it = cell(r, c))
                    it->setData(role, value);
    });
}

// One brush for the range: its cells share it.
void FlexGrid::setRangeBackColor(int r1, int c1, int r2, int c2, const QColor& color) {
    setRangeData(r1, c1, r2, c2, Qt::BackgroundRole, color.isValid() ? QVariant(QBrush(color)) : QVariant());
}

void FlexGrid::setRangeForeColor(int r1, int c1, int r2, int c2, const QColor& color) {
    setRangeData(r1, c1, r2, c2, Qt::ForegroundRole, color.isValid() ? QVariant(QBrush(color)) : QVariant());
}

void FlexGrid::setRangeBold(int r1, int c1, int r2, int c2, bool on) {
    // The cells without a font of their own share one.
    QFont shared = font();
    shared.setBold(on);
    const QVariant sharedFont = shared;
    changeCells(r1, c1, r2, c2, [&] {
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c) {
                Item* it = cell(r, c);
                if (it && !it->data(Qt::FontRole).isValid())
                    it->setData(Qt::FontRole, sharedFont);
                else
                    setCellBold(r, c, on);
            }
    });
}

void FlexGrid::setRangeAlignment(int r1, int c1, int r2, int c2, int code) {
    setRangeData(r1, c1, r2, c2, OwnAlignmentRole, code);
}

int FlexGrid::cellAlignment(int row, int col) const {
    const Item* it = cellAt(row, col);
    const QVariant own = it ? it->QTableWidgetItem::data(OwnAlignmentRole) : QVariant();
    return own.isValid() ? own.toInt() : -1;
}

void FlexGrid::setGridColors(const QColor& back, const QColor& lines) {
    backColor_ = back;
    gridColor_ = lines;
    QPalette pal = palette();
    pal.setColor(QPalette::Base, back);
    setPalette(pal);
    setStyleSheet(QStringLiteral("QTableView { gridline-color: %1; }").arg(lines.name()));
}

void FlexGrid::setFixedColors(const QColor& back, const QColor& fore, const QColor& lines) {
    backColorFixed_ = back;
    foreColorFixed_ = fore;
    gridColorFixed_ = lines;
    viewport()->update();
}

void FlexGrid::mergeCells(int row, int col, int rowSpan, int colSpan) {
    const QRect range(col, row, colSpan, rowSpan);
    merged_.erase(std::remove_if(merged_.begin(), merged_.end(),
                                 [&range](const QRect& r) { return r.intersects(range); }),
                  merged_.end());
    merged_.append(range);
    setSpan(row, col, rowSpan, colSpan);
}

QRect FlexGrid::mergedRange(int row, int col) const {
    for (const QRect& r : merged_)
        if (r.contains(col, row))
            return r;
    return QRect(col, row, 1, 1);
}

void FlexGrid::setRowOutline(int row, bool isNode, int level) { outline_[row] = {isNode, level}; }

namespace {

// How two cells order by one column: below 0 a first, above 0 b first, 0 alike. Numbers
// compare by value and come before texts and blanks, either way.
int CompareCells(const QTableWidgetItem* a, const QTableWidgetItem* b, Qt::SortOrder order) {
    const QVariant va = a ? a->QTableWidgetItem::data(Qt::EditRole) : QVariant();
    const QVariant vb = b ? b->QTableWidgetItem::data(Qt::EditRole) : QVariant();
    double na = 0, nb = 0;
    const bool numA = ReadNumber(va, &na), numB = ReadNumber(vb, &nb);
    if (numA != numB)
        return numA ? -1 : 1;
    const int cmp = numA ? (na < nb ? -1 : na > nb ? 1 : 0) : QString::localeAwareCompare(va.toString(), vb.toString());
    return order == Qt::AscendingOrder ? cmp : -cmp;
}

}  // namespace

void FlexGrid::sortRows(int col, Qt::SortOrder order) { sortRowsBy({col}, order); }

void FlexGrid::sortRowsBy(const QList<int>& cols, Qt::SortOrder order) {
    const int first = fixedRows_;
    const int count = rowCount() - first;
    if (count < 2 || cols.isEmpty())
        return;
    for (const int col : cols)
        if (col < 0 || col >= columnCount())
            return;
    // Take the rows out whole, order them by the columns' raw values, put them back.
    QList<QList<QTableWidgetItem*>> taken(count);
    for (int r = 0; r < count; ++r)
        for (int c = 0; c < columnCount(); ++c)
            taken[r].append(takeItem(first + r, c));
    std::stable_sort(taken.begin(), taken.end(), [&](const auto& a, const auto& b) {
        for (const int col : cols)
            if (const int cmp = CompareCells(a.at(col), b.at(col), order); cmp != 0)
                return cmp < 0;
        return false;
    });
    for (int r = 0; r < count; ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (taken[r][c])
                setItem(first + r, c, taken[r][c]);
}

void FlexGrid::onCellClicked(int row, int col) {
    if (!explorerBar_ || dropping_ || row >= fixedRows_)
        return;
    const Qt::SortOrder order =
        (col == lastSortCol_ && lastSortOrder_ == Qt::AscendingOrder) ? Qt::DescendingOrder : Qt::AscendingOrder;
    lastSortCol_ = col;
    lastSortOrder_ = order;
    sortRows(col, order);
}

void FlexGrid::moveColumn(int from, int to) {
    const int cols = columnCount();
    if (from == to || from < 0 || to < 0 || from >= cols || to >= cols || !merged_.isEmpty())
        return;
    // Place c of the new order holds the old column order[c].
    QList<int> order(cols);
    std::iota(order.begin(), order.end(), 0);
    order.move(from, to);
    auto newPlace = [&order](int old) { return old < 0 ? old : int(order.indexOf(old)); };

    for (int r = 0; r < rowCount(); ++r) {
        QList<QTableWidgetItem*> items;
        for (int c = 0; c < cols; ++c)
            items << takeItem(r, c);
        for (int c = 0; c < cols; ++c)
            if (QTableWidgetItem* it = items.at(order.at(c)))
                setItem(r, c, it);
    }
    auto remap = [&newPlace](auto& settings) {
        std::remove_reference_t<decltype(settings)> moved;
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            moved.insert(newPlace(it.key()), it.value());
        settings = moved;
    };
    remap(colAlign_);
    remap(colType_);
    remap(colFormat_);
    remap(hiddenWidth_);

    const int width = viewport()->width();
    QList<int> widths;
    QList<bool> hidden;
    QList<double> shares;
    for (int c = 0; c < cols; ++c) {
        widths << columnWidth(c);
        hidden << isColumnHidden(c);
        shares << (c < shares_.size() ? shares_.at(c) : width > 0 ? double(columnWidth(c)) / width : 0.0);
    }
    if (!shares_.isEmpty()) {
        shares_.clear();
        for (int c = 0; c < cols; ++c)
            shares_ << shares.at(order.at(c));
    }
    for (int c = 0; c < cols; ++c) {
        setColumnHidden(c, hidden.at(order.at(c)));
        setColumnWidth(c, widths.at(order.at(c)));
    }
    lastSortCol_ = newPlace(lastSortCol_);
    outlineCol_ = newPlace(outlineCol_);
    viewport()->update();
}

void FlexGrid::mousePressEvent(QMouseEvent* event) {
    dragFrom_ = -1;
    dragging_ = false;
    if (foldAtMark(event))
        return;
    if (explorerBar_ && columnsMovable_ && event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        const int row = rowAt(at.y());
        if (row >= 0 && row < fixedRows_) {
            dragFrom_ = columnAt(at.x());
            dragStart_ = at;
        }
    }
    QTableWidget::mousePressEvent(event);
}

void FlexGrid::mouseMoveEvent(QMouseEvent* event) {
    if (dragFrom_ >= 0 && !dragging_ &&
        (event->position().toPoint() - dragStart_).manhattanLength() >= QApplication::startDragDistance()) {
        dragging_ = true;
        viewport()->setCursor(Qt::SizeHorCursor);
    }
    if (dragging_)
        return;  // a dragged heading selects nothing on its way
    QTableWidget::mouseMoveEvent(event);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_) {
        dragFrom_ = -1;
        QTableWidget::mouseReleaseEvent(event);
        return;
    }
    const int from = dragFrom_;
    const int x = event->position().toPoint().x();
    int to = columnAt(x);
    if (to < 0)
        to = x < 0 ? 0 : columnCount() - 1;
    dragFrom_ = -1;
    dragging_ = false;
    viewport()->unsetCursor();
    dropping_ = true;
    QTableWidget::mouseReleaseEvent(event);
    dropping_ = false;
    moveColumn(from, to);
}

bool FlexGrid::saveGrid(const QString& path, QString* error) const {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        QTextStream out(&file);
        for (int r = 0; r < rowCount(); ++r) {
            QStringList fields;
            for (int p = 0; p < columnCount(); ++p)
                fields << text(r, colAtPosition(p));
            out << fields.join('\t') << '\n';
        }
        out.flush();
        if (file.commit())
            return true;
    }
    if (error)
        *error = file.errorString();
    return false;
}
