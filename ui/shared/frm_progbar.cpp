/*
 * Shows a long operation's text and bar, and reports a close by the user as cancelled(). finish()
 * closes through the same closeEvent, so finishing_ tells the two apart.
 */
#include "ui/shared/frm_progbar.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

frmProgbar::frmProgbar(const QString& caption, const QString& text, QWidget* parent)
    : QDialog(parent), label_(new QLabel(text, this)), bar_(new QProgressBar(this)) {
    setObjectName(QStringLiteral("frmProgbar"));
    setWindowTitle(caption);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    // Minimum and maximum both 0 make Qt show a busy bar until the operation sets its range.
    bar_->setRange(0, 0);
    resize(360, sizeHint().height());
}

void frmProgbar::setText(const QString& text) { label_->setText(text); }
QString frmProgbar::text() const { return label_->text(); }

void frmProgbar::setRange(int minimum, int maximum) {
    // An operation with fewer than two items gives an empty range: show it as full.
    if (maximum < minimum)
        maximum = minimum;
    bar_->setRange(minimum, maximum);
}

void frmProgbar::setValue(int value) {
    // QProgressBar ignores a value outside its range, so it is clamped: with 0 to 10, 12 shows as
    // 10.
    bar_->setValue(qBound(bar_->minimum(), value, bar_->maximum()));
}

void frmProgbar::finish() {
    // Must be set before close(), which runs closeEvent at once and would otherwise emit
    // cancelled().
    finishing_ = true;
    close();
}

void frmProgbar::closeEvent(QCloseEvent* event) {
    if (!finishing_)
        emit cancelled();
    event->accept();
}

// Escape arrives here instead of through the close box, so it has to ask for the stop too.
void frmProgbar::reject() {
    if (!finishing_)
        emit cancelled();
    QDialog::reject();
}
