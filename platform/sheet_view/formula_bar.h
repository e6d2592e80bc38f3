#pragma once

#include <QWidget>

class QLineEdit;
class SheetBook;

// The bar above the sheet: the active cell's reference (typing a reference there goes to
// it) and its entry, which can be edited there and is stored on Enter.
class FormulaBar : public QWidget {
    Q_OBJECT
public:
    FormulaBar(SheetBook* book, QWidget* parent = nullptr);

    QLineEdit* referenceBox() const { return reference_; }
    QLineEdit* entryBox() const { return entry_; }
    // Shows the active cell's reference and entry.
    void refresh();

signals:
    void goToRequested(const QString& reference);
    void entryDone();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SheetBook* book_;
    QLineEdit* reference_;
    QLineEdit* entry_;
};
