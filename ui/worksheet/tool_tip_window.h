#pragma once

#include <QTimer>
#include <QWidget>

// "frmToolTip": a borderless light-yellow box that shows a text beside the mouse pointer
// and follows it while the text is set. A non-empty label starts a 300 ms timer whose
// every tick wraps the text, sizes the box to it and moves it beside the pointer; the
// empty label stops the timer and hides the box. One exists, made hidden on first use.
class ToolTipWindow : public QWidget {
    Q_OBJECT
public:
    static ToolTipWindow& instance();

    // "Label": the tip's text.
    void setLabel(const QString& text);
    const QString& label() const { return label_; }
    bool isFollowing() const { return timer_.isActive(); }
    // The text as the last tick printed it.
    const QString& shownText() const { return shown_; }

    void tmrToolTip_Timer();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ToolTipWindow();

    QTimer timer_;
    QString label_;
    QString shown_;
};
