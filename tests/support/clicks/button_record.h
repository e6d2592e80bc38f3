#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class QAbstractButton;

// Which buttons of the program's windows the screen tests show, and which of them a test
// clicks with the mouse: every screen test program records both, and a test that runs
// after all of them names each button that no test clicks (tests/scripts/button_clicks.py).
namespace ButtonRecord {

// "<window>/<button>": the window is the nearest child window (of the main window's area)
// or top-level window around the button, by its object name (its class name when it has none); the button is its
// object name, else its text without the mnemonic "&". Empty for the buttons of Qt's own
// dialogs and parts (message boxes, file dialogs, tab bars, calendars ...), which the
// program does not make.
QString keyOf(const QAbstractButton* button);

// Whether something runs when the button is used: a receiver of its clicked, pressed,
// released or toggled signal, of its group's, or of its tool button's action.
bool hasReceiver(const QAbstractButton* button);

// A push or tool button: a command, which must run something. A check box or option
// button may just hold a choice that its window reads later.
bool isCommand(const QAbstractButton* button);

// While it lives, and no recorder made after it does, watches every event of the
// application: each button of the program
// shown, and each button clicked with the mouse (pressed and released inside it with the
// left button). write() puts them into a file, one line each:
//   shown <tab> key <tab> command|option <tab> connected|unconnected
//   clicked <tab> key
class Recorder : public QObject {
public:
    Recorder();
    ~Recorder() override;
    // Writes what was recorded, sorted, over the file; nothing when path is empty.
    bool write(const QString& path) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Recorder* outer_;
    QSet<QString> shown_;
    QSet<QString> clicked_;
};

}  // namespace ButtonRecord
