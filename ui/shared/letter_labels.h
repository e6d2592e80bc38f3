#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;

// The letter pair of a label of the letter search: 1 "AB", 2 "CD" ... 13 "YZ"; the
// empty text for any other index.
QString LetterPair(int index);

// The letter search of a window (modUtil.SearchByLetterRange): the label's letter pair
// goes into the window's box txtLetter, then the window's search runs.
void SearchByLetterRange(int index, QLineEdit& txtLetter, const std::function<void()>& cmdGo_Click);

// The thirteen letter labels "A - B" to "Y - Z" (lbl1 to lbl13) of the outlet search
// windows, in one row. The chosen one is bold, underlined and blue; the others plain in
// the button-text colour. A click on an enabled label sends its index.
class LetterLabels : public QWidget {
    Q_OBJECT
public:
    explicit LetterLabels(QWidget* parent = nullptr);

    static constexpr int kCount = 13;
    QLabel* label(int index) const;  // 1 to 13
    // Shows the label of that index chosen and every other plain; 0 shows all plain.
    void choose(int index);
    void reset() { choose(0); }
    int chosen() const { return chosen_; }

signals:
    void clicked(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QLabel*> labels_;
    int chosen_ = 0;
};
