#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

// The progress window of one long operation: a text and a bar. Closing it by hand
// asks the operation to stop (cancelled()); the operation closes it with finish().
class frmProgbar : public QDialog {
    Q_OBJECT
public:
    frmProgbar(const QString& caption, const QString& text, QWidget* parent = nullptr);

    void setText(const QString& text);
    void setRange(int minimum, int maximum);
    void setValue(int value);
    void finish();

    QString text() const;
    QProgressBar* bar() const { return bar_; }

signals:
    void cancelled();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QLabel* label_;
    QProgressBar* bar_;
    bool finishing_ = false;
};
