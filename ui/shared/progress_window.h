#pragma once

#include "engine/store/engine_host.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <memory>

class QLabel;
class QProgressBar;

// The progress window of one long operation ("frmProgbar"): a caption, a text line, a looping
// animation (when the program has one) and a bar. Opening it clears the shared cancel
// flag; closing it by hand sets the flag, which the operation reads at its next item.
// The operation closes it with finish(), which leaves the flag alone.
class ProgressWindow : public QDialog {
    Q_OBJECT
public:
    ProgressWindow(EngineHost& host, const QString& caption, const QString& text, QWidget* parent = nullptr);

    void setText(const QString& text);
    // An operation's items: the bar runs from minimum to maximum; fewer than two items
    // show it full.
    void setRange(int minimum, int maximum);
    void setValue(int value);
    // The amount of work is not known yet (a read, a load without items): the bar shows
    // it is busy, as it does from the window's opening until a range is set.
    void showBusy();
    void finish();

    QString text() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    // Escape stops the command as the close box does, from whatever window has the
    // keyboard, for this window never takes it (above); a menu or a box of the command
    // takes its own Escape.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EngineHost& host_;
    QLabel* label_;      // "Label1"
    QLabel* animation_;  // "ani1"
    QProgressBar* bar_;  // "PBar1"
    bool finishing_ = false;
    void userCloses();
    // The window the user was at when this one showed, for a moment after: an activation
    // the showing brings is handed back to it.
    QPointer<QWidget> activeBefore_;
    QPointer<QWidget> modalBefore_;  // the modal window the command was started from, if any
    bool inputToMenu_ = false;       // a key or click went to the menu open now
    bool menuOwedEscape_ = false;    // a menu closed without one
    static constexpr int kShowingMs = 300;
    bool full_ = false;  // a range of fewer than two items, shown full
    // A run reports every row: the text line is shown at most every few hundredths of a
    // second, the latest one, so that painting does not take the run's time.
    QString text_;
    QElapsedTimer shown_;
    QTimer pending_;
    void showText();
    static constexpr int kPaintPaceMs = 30;
    QElapsedTimer lastPaint_;  // since the bar was last drawn
};

// Whether a progress window shows: a command is under way.
bool ProgressWindowShowing();

// A progress display in its own window for the engine, closed when the sink goes. While
// a CommandProgress stands, the display is that command's window instead.
std::unique_ptr<ProgressSink> OpenProgressWindow(EngineHost& host, const QString& caption, const QString& text,
                                                 QWidget* parent = nullptr);

// The one progress window of a command made of several long steps (a compile's read,
// build, calculation, save and report grid): shown from the click, it stands until the
// command ends, and every progress display a step opens meanwhile shows in it (its
// caption, text and bar), so that the user has one window to watch and to close, with
// no stretch where nothing can be closed. Closing it stops the command as closing a
// step's window would: once closed, every later step sees the cancel flag set. The flag
// is cleared when the command ends. Within another command's, it is that one's window.
class CommandProgress {
public:
    CommandProgress(EngineHost& host, const QString& caption, const QString& text, QWidget* parent = nullptr);
    ~CommandProgress();
    CommandProgress(const CommandProgress&) = delete;
    CommandProgress& operator=(const CommandProgress&) = delete;

    // The text line of a step that opens no display of its own (a grid's load).
    void setText(const QString& text);
    // True once the user has closed the window.
    bool closed() const;

private:
    EngineHost& host_;
    CommandProgress* outer_;  // the command this one runs in, or null
    std::unique_ptr<ProgressSink> own_;
};
