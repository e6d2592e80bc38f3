/*
 * Stacks a formula bar, a table view and sheet tabs over one book and passes their signals on. A
 * change of the book's sheets rebuilds the tabs, and a chosen tab goes back to the book as the
 * active sheet, with refreshingTabs_ keeping the first from setting off the second. Copy and cut
 * put text on the clipboard together with a mark that is also kept here; paste compares the two to
 * choose between moving cells, pasting the book's copy and writing plain text. Preview, page setup
 * and printing share one printer, made on first use.
 */
#include "platform/sheet_view/sheet_widget.h"

#include "platform/sheet/sheet_render.h"
#include "platform/sheet_view/formula_bar.h"
#include "platform/sheet_view/sheet_table_view.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTabBar>
#include <QVBoxLayout>
#include <cmath>

SheetWidget::SheetWidget(QWidget* parent)
    : QWidget(parent), book_(new SheetBook(this)), formulaBar_(new FormulaBar(book_, this)),
      view_(new SheetTableView(book_, this)), tabs_(new QTabBar(this)) {
    view_->setObjectName(QStringLiteral("sheetView"));
    tabs_->setObjectName(QStringLiteral("sheetTabs"));
    tabs_->setShape(QTabBar::RoundedSouth);
    tabs_->setExpanding(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(formulaBar_);
    layout->addWidget(view_, 1);
    layout->addWidget(tabs_);
    setFocusProxy(view_);

    // The focus returns to the grid even when goTo refuses the reference.
    connect(formulaBar_, &FormulaBar::goToRequested, this, [this](const QString& reference) {
        goTo(reference);
        view_->setFocus();
    });
    connect(formulaBar_, &FormulaBar::entryDone, this, [this] {
        view_->setFocus();
        emit entryStored(book_->activeRow(), book_->activeCol());
    });
    connect(view_, &SheetTableView::entryStored, this, &SheetWidget::entryStored);
    connect(view_, &SheetTableView::typingRefused, this, &SheetWidget::typingRefused);
    connect(book_, &SheetBook::sheetsChanged, this, &SheetWidget::refreshTabs);
    connect(book_, &SheetBook::cutMarkChanged, this, &SheetWidget::cutMarkEnded);
    // The filter sees a press on a tab before the tab bar does, so that Ctrl and a click can group
    // sheets without switching to one.
    tabs_->installEventFilter(this);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (!refreshingTabs_ && index >= 0)
            book_->setActiveSheet(sheetOfTab(index));
    });
    // The book was made before sheetsChanged was connected, so the first tabs are built by hand.
    refreshTabs();
}

SheetWidget::~SheetWidget() {
    // The view and the bar go before the book they show.
    delete view_;
    // Both are deleted by hand because QObject would delete its children in the order they were
    // added, and the book was added first.
    delete formulaBar_;
}

// A tab for each sheet but the hidden ones (unless a file left one the active sheet),
// which carries its sheet's number.
void SheetWidget::refreshTabs() {
    // Adding a first tab, removing the current one or setting the index can make the bar emit
    // currentChanged; the flag keeps that from changing the book's active sheet.
    refreshingTabs_ = true;
    QList<int> shown;
    for (int i = 1; i <= book_->sheetCount(); ++i)
        if (i == book_->activeSheet() || book_->sheet(i).visibility == SheetVisibility::Visible)
            shown << i;
    // Surplus tabs go from the end and the rest are relabelled. With sheet 1 active and sheet 2 of
    // three hidden, tab 0 stands for sheet 1 and tab 1 for sheet 3.
    while (tabs_->count() > shown.size())
        tabs_->removeTab(tabs_->count() - 1);
    for (int t = 0; t < shown.size(); ++t) {
        const int sheet = shown.at(t);
        if (t >= tabs_->count())
            tabs_->addTab(book_->sheetName(sheet));
        else
            tabs_->setTabText(t, book_->sheetName(sheet));
        tabs_->setTabData(t, sheet);
        // Sheets grouped with the active one show in the highlight colour.
        tabs_->setTabTextColor(t, sheet != book_->activeSheet() && book_->isSheetSelected(sheet)
                                      ? palette().color(QPalette::Highlight)
                                      : QColor());
    }
    tabs_->setCurrentIndex(int(shown.indexOf(book_->activeSheet())));
    refreshingTabs_ = false;
}

// The sheet a tab shows, 0 for none.
int SheetWidget::sheetOfTab(int tab) const { return tab >= 0 ? tabs_->tabData(tab).toInt() : 0; }

bool SheetWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tabs_ && event->type() == QEvent::MouseButtonPress) {
        const auto* e = static_cast<QMouseEvent*>(event);
        const int sheet = sheetOfTab(tabs_->tabAt(e->position().toPoint()));
        // The active sheet cannot be taken out of its own group, and a press beside the tabs gives
        // sheet 0; both go on to the bar. Returning true for the others keeps the bar from making
        // that tab current.
        if (e->button() == Qt::LeftButton && (e->modifiers() & Qt::ControlModifier) && sheet >= 1 &&
            sheet != book_->activeSheet()) {
            book_->setSheetSelected(sheet, !book_->isSheetSelected(sheet));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SheetWidget::setFormulaBarShown(bool shown) { formulaBar_->setVisible(shown); }

// Asks for the bar's own hidden flag, since isVisible would also be false while the window is not
// yet shown.
bool SheetWidget::isFormulaBarShown() const { return !formulaBar_->isHidden(); }

namespace {

const QString CutFormat = QStringLiteral("application/x-vad-sheet-cut");
const QString CopyFormat = QStringLiteral("application/x-vad-sheet-copy");

// Unique to this process and widget, so that no other program's content is taken for it.
QByteArray NewMark(const SheetWidget* widget) {
    static quint64 marks = 0;
    // The process, the widget's address and a running count make up the mark, so a second copy of
    // the same cells gets a new one.
    return QByteArray::number(QCoreApplication::applicationPid()) + '.' + QByteArray::number(quintptr(widget)) + '.' +
           QByteArray::number(++marks);
}

}  // namespace

bool SheetWidget::copy() {
    book_->endCut();
    auto* data = new QMimeData;
    data->setText(book_->copySelection());
    copyMark_ = NewMark(this);
    data->setData(CopyFormat, copyMark_);
    // The clipboard takes ownership of the data.
    QApplication::clipboard()->setMimeData(data);
    return true;
}

bool SheetWidget::cut() {
    QString text;
    const bool cut = book_->cutSelection(&text);
    auto* data = new QMimeData;
    data->setText(text);
    // When the book refuses the cut, the text still goes to the clipboard but without a mark, so
    // paste cannot take it for a move.
    cutMark_ = cut ? NewMark(this) : QByteArray();
    if (cut)
        data->setData(CutFormat, cutMark_);
    QApplication::clipboard()->setMimeData(data);
    return cut;
}

// Once the mark of a cut ends, its content leaves the clipboard, as a spreadsheet's does:
// a paste then neither moves the cells nor writes their values elsewhere.
void SheetWidget::cutMarkEnded() {
    if (book_->hasCut() || cutMark_.isEmpty())
        return;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // Only content that still carries this widget's mark is cleared; whatever was put on the
    // clipboard since stays.
    if (data && data->data(CutFormat) == cutMark_)
        QApplication::clipboard()->clear();
    cutMark_.clear();
}

bool SheetWidget::canPaste() const {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && data->hasText();
}

bool SheetWidget::paste() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // The test for an empty mark matters: a format missing from the clipboard reads as an empty
    // array, which would equal an empty mark.
    if (data && book_->hasCut() && !cutMark_.isEmpty() && data->data(CutFormat) == cutMark_)
        return book_->pasteCut();
    // Cells this widget copied paste with their formulas; any other text as values.
    if (data && book_->hasCopy() && !copyMark_.isEmpty() && data->data(CopyFormat) == copyMark_)
        return book_->pasteCopy();
    const QString text = QApplication::clipboard()->text();
    return !text.isEmpty() && book_->pasteText(text);
}

bool SheetWidget::goTo(const QString& reference) {
    if (!book_->setSelection(reference))
        return false;
    // For a range such as A1:C3 the view goes to the active cell, not to the whole block.
    view_->scrollToCell(book_->activeRow(), book_->activeCol());
    return true;
}

void SheetWidget::autoFitColumns(int row1, int col1, int row2, int col2) {
    // Rows below the last one in use are not measured.
    const int lastRow = std::min(row2, book_->lastRow());
    for (int c = col1; c <= col2 && c <= CellAddress::MaxCol; ++c) {
        double widest = 0;
        for (int r = row1; r <= lastRow; ++r) {
            const QString text = SheetModel::shownText(book_->text(r, c));
            if (!text.isEmpty())
                widest =
                    std::max(widest,
                             QFontMetricsF(SheetModel::fontOf(book_->format(r, c)), view_).horizontalAdvance(text));
        }
        // A column without text keeps its width. Otherwise the width is rounded up and gets 6
        // pixels of room: 80.2 becomes 81 and then 87.
        if (widest > 0)
            book_->setColWidth(c, c, view_->widthForPixels(int(std::ceil(widest)) + 6));
    }
}

void SheetWidget::setMousePointer(Qt::CursorShape shape) { view_->viewport()->setCursor(shape); }

QPrinter* SheetWidget::printer() {
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return printer_.get();
}

bool SheetWidget::pageSetup(QWidget* parent) {
    QPageSetupDialog dialog(printer(), parent);
    return dialog.exec() == QDialog::Accepted;
}

void SheetWidget::printPreview(QWidget* parent) {
    QPrintPreviewDialog dialog(printer(), parent);
    // The dialog asks for the pages again when its settings change, so the sheet is rendered anew
    // each time, onto the printer it hands over.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) { printTo(target); });
    dialog.exec();
}

bool SheetWidget::print(QWidget* parent, bool showDialog) {
    if (showDialog) {
        QPrintDialog dialog(printer(), parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    printTo(printer());
    return true;
}

int SheetWidget::printTo(QPrinter* target) const { return RenderSheet(*target, *book_, book_->activeSheet()); }
