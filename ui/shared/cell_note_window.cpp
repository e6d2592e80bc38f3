/*
 * Shows a small frameless window with the note of a grid cell. ExplainCell opens one at the mouse
 * pointer for the current cell's text, while ShowNote places an existing one by a given cell and
 * remembers that cell. A change of text resizes the window to fit, and the resize then refits the
 * text box. The window closes on Escape or when it loses activation, and closing deletes it.
 */
#include "ui/shared/cell_note_window.h"

#include "platform/ui/flex_grid.h"

#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <cmath>

namespace {

constexpr int kLineLength = 50;

// Twips of the design, in pixels.
int px(int twips) { return twips / 15; }

}  // namespace

CellNoteWindow::CellNoteWindow(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmFlexNote"));
    setWindowTitle(QStringLiteral("Flex Cell Note"));
    setAttribute(Qt::WA_DeleteOnClose);
    QPalette shadow = palette();
    shadow.setColor(QPalette::Window, palette().color(QPalette::Dark));
    setPalette(shadow);
    setAutoFillBackground(true);

    txtNote_ = new QPlainTextEdit(this);
    txtNote_->setObjectName(QStringLiteral("txtNote"));
    QPalette tip = txtNote_->palette();
    tip.setColor(QPalette::Base, palette().color(QPalette::ToolTipBase));
    tip.setColor(QPalette::Text, palette().color(QPalette::ToolTipText));
    txtNote_->setPalette(tip);
    txtNote_->installEventFilter(this);
    lblNote_ = new QLabel(this);
    lblNote_->setObjectName(QStringLiteral("lblNote"));
    lblNote_->hide();
    connect(txtNote_, &QPlainTextEdit::textChanged, this, [this] { resize(measuredSize(px(300), px(500))); });
}

// Cuts at every 50th character, in mid-word too. For 120 characters 2.4 rounds to 2, and the
// loop's <= makes three pieces of 50, 50 and 20; with < the last 20 would be lost.
QString CellNoteWindow::NoteLines(const QString& note) {
    const QString t = note.trimmed();
    if (t.size() <= kLineLength)
        return t;
    const auto pieces = qint64(std::nearbyint(double(t.size()) / kLineLength));
    QString lines;
    for (qint64 i = 0; i <= pieces; ++i)
        lines += t.mid(i * kLineLength, kLineLength) + QStringLiteral("\r\n");
    return lines;
}

// Row 0 and column 0 give no window, nor does data that is not a string. The returned window
// deletes itself on closing, so a caller must not use the pointer beyond that.
CellNoteWindow* CellNoteWindow::ExplainCell(const FlexGrid& grid) {
    const int row = grid.currentRow();
    const int col = grid.currentColumn();
    if (row <= 0 || col <= 0)
        return nullptr;
    const QVariant data = grid.cellData(row, col);
    if (data.typeId() != QMetaType::QString)
        return nullptr;
    auto* window = new CellNoteWindow;
    window->setNote(NoteLines(data.toString()));
    window->move(QCursor::pos());
    window->show();
    window->activateWindow();
    return window;
}

void CellNoteWindow::setNote(const QString& text) {
    QString shown = text;
    shown.remove(QLatin1Char('\r'));
    txtNote_->setPlainText(shown);
}

QString CellNoteWindow::note() const { return txtNote_->toPlainText(); }

QSize CellNoteWindow::measuredSize(int extraWidth, int extraHeight) {
    lblNote_->setFont(txtNote_->font());
    lblNote_->setText(txtNote_->toPlainText());
    lblNote_->adjustSize();
    return QSize(lblNote_->width() + extraWidth, lblNote_->height() + extraHeight);
}

void CellNoteWindow::ShowNote(FlexGrid* grid, int row, int col) {
    grid_ = grid;
    row_ = row;
    col_ = col;
    txtNote_->setFont(grid->font());
    const QPoint cell = grid->viewport()->mapToGlobal(grid->cellRect(row, col).topLeft());
    const int colWidth = grid->columnWidth(col);
    int left = cell.x() + colWidth - px(2800);
    int top = cell.y() + px(2800);
    const QSize size = measuredSize(px(300), px(150));
    const QRect screen = grid->screen() ? grid->screen()->geometry() : QRect(0, 0, 1024, 768);
    // With the cell at x 1000 and a column 100 wide, left is 1000 + 100 - 186 = 914. A window 200
    // wide would pass a screen width of 1024, so left becomes 914 - 200 - 100 - 13 = 601.
    if (left + size.width() > screen.width())
        left = left - size.width() - colWidth - px(200);
    if (top + size.height() > screen.height() - px(300))
        top = screen.height() - size.height() - px(300);
    setGeometry(left, top, size.width(), size.height());
    show();
    activateWindow();
}

bool CellNoteWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowDeactivate) {
        if (txtNote_->toPlainText().isEmpty() && grid_ && row_ >= 0) {
            grid_->setCellData(row_, col_, QVariant());
            grid_->setCellPicture(row_, col_, QPixmap());
        }
        // WA_DeleteOnClose deletes later through the event loop, so this object can still handle
        // the event below.
        close();
    }
    return QWidget::event(event);
}

bool CellNoteWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtNote_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CellNoteWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Leaves 2 pixels free at the right and bottom, where the window's dark background shows as a
    // shadow.
    txtNote_->setGeometry(0, 0, width() - px(40), height() - px(40));
}
