/*
 * Shows the book's active cell in two line edits and passes on what is typed there. The book's
 * signals all lead to refresh, which rewrites the reference each time but leaves the entry alone
 * while it has the focus and is modified. That modified flag decides whether typed text survives,
 * so Enter and Escape both clear it before they refresh and emit entryDone.
 */
#include "platform/sheet_view/formula_bar.h"

#include "platform/sheet/sheet_book.h"
#include "platform/sheet/sheet_model.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>

FormulaBar::FormulaBar(SheetBook* book, QWidget* parent)
    : QWidget(parent), book_(book), reference_(new QLineEdit(this)), entry_(new QLineEdit(this)) {
    setObjectName(QStringLiteral("formulaBar"));
    reference_->setObjectName(QStringLiteral("referenceBox"));
    entry_->setObjectName(QStringLiteral("entryBox"));
    // Sized for the reference of a sheet's last cell, with 16 pixels to spare.
    reference_->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("XFD1048576")) + 16);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(reference_);
    layout->addWidget(entry_, 1);

    connect(reference_, &QLineEdit::returnPressed, this, [this] { emit goToRequested(reference_->text()); });
    connect(entry_, &QLineEdit::returnPressed, this, [this] {
        if (entry_->isReadOnly())
            return;
        // Cleared before the entry is stored, since a refresh passes over a focused box still
        // marked as modified, and a refused text would stay in it.
        entry_->setModified(false);
        // A cell the sheet's protection keeps is refused, and said so, by the book.
        book_->setEntry(book_->activeRow(), book_->activeCol(), entry_->text());
        refresh();
        emit entryDone();
    });
    entry_->installEventFilter(this);
    connect(book_, &SheetBook::selectionChanged, this, &FormulaBar::refresh);
    connect(book_, &SheetBook::cellsChanged, this, &FormulaBar::refresh);
    connect(book_, &SheetBook::sheetsChanged, this, &FormulaBar::refresh);
    refresh();
}

void FormulaBar::refresh() {
    reference_->setText(CellAddress::CellRef(book_->activeRow(), book_->activeCol()));
    // Focus alone does not hold the entry back: until something is typed, the box still follows
    // the active cell.
    if (!entry_->hasFocus() || !entry_->isModified()) {
        // A text longer than the box holds is shown cut and cannot be stored from here,
        // where Enter would store what the box shows.
        const QString entry = book_->entry(book_->activeRow(), book_->activeCol());
        const bool tooLong = entry.size() > SheetModel::MaxEditorChars;
        entry_->setReadOnly(tooLong);
        entry_->setText(tooLong ? SheetModel::shownText(entry) : entry);
        entry_->setModified(false);
    }
}

bool FormulaBar::eventFilter(QObject* watched, QEvent* event) {
    // Escape gives up what was typed.
    if (watched == entry_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        entry_->setModified(false);
        refresh();
        emit entryDone();
        // The key stops here, so neither the line edit nor a parent widget acts on it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
