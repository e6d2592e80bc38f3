/*
 * Lays out the labels of the letter search, marks one as chosen and turns mouse clicks on them
 * into the clicked signal. Indexes count from 1 outside, while labels_ counts from 0. A click only
 * reports its index: the mark moves when the owner calls choose().
 */
#include "ui/shared/letter_labels.h"

#include "ui/shared/text_color.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

QString LetterPair(int index) {
    if (index < 1 || index > LetterLabels::kCount)
        return {};
    // Two letters per index: 3 gives 'A' + 4, so "EF".
    const QChar first(u'A' + 2 * (index - 1));
    return QString(first) + QChar(first.unicode() + 1);
}

void SearchByLetterRange(int index, QLineEdit& txtLetter, const std::function<void()>& cmdGo_Click) {
    // An index out of range empties the box, and the search still runs.
    txtLetter.setText(LetterPair(index));
    cmdGo_Click();
}

LetterLabels::LetterLabels(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    for (int i = 1; i <= kCount; ++i) {
        const QString pair = LetterPair(i);
        auto* label = new QLabel(pair.left(1) + QStringLiteral(" - ") + pair.mid(1), this);
        label->setObjectName(QStringLiteral("lbl%1").arg(i));
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
        row->addWidget(label);
        labels_ << label;
    }
    row->addStretch();
    // Must come after the loop, since choose() reaches for all thirteen labels.
    reset();
}

// value() gives null for an index out of range.
QLabel* LetterLabels::label(int index) const { return labels_.value(index - 1); }

void LetterLabels::choose(int index) {
    // An index out of range counts as 0, so no label stays marked.
    chosen_ = index >= 1 && index <= kCount ? index : 0;
    for (int i = 1; i <= kCount; ++i) {
        QLabel* l = labels_[i - 1];
        const bool on = i == chosen_;
        QFont font = l->font();
        font.setBold(on);
        font.setUnderline(on);
        l->setFont(font);
        // The colours of an enabled label, whether or not the row is enabled now: disabled,
        // a label keeps the style's disabled text.
        setEnabledTextColor(l, on ? QColor(0, 0, 255) : palette().color(QPalette::Active, QPalette::ButtonText));
    }
}

// The labels have no click signal of their own, so their events are caught here. An object not in
// the list gives indexOf() -1, hence index 0, and passes through.
bool LetterLabels::eventFilter(QObject* watched, QEvent* event) {
    // A disabled label answers nothing; the filter sees its events before it would drop them.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        if (const int index = int(labels_.indexOf(static_cast<QLabel*>(watched))) + 1;
            index > 0 && labels_[index - 1]->isEnabled()) {
            emit clicked(index);
            return true;
        }
    return QWidget::eventFilter(watched, event);
}
