#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Keeps the focus in a child window of the main area while it is the one in front, so
// that the area does not bring another window forward. The desktop hands the main
// window the focus back once a dialog, box or progress window over it has closed; Qt
// gives it to the main window's focus control or, with none (a control disabled, hidden
// or deleted meanwhile), to the first control of the main area, in whichever window that
// is, and the area brings that window to the front. The window's last control with the
// focus takes it back instead, or the window itself while that control cannot.
//
// A window that opens with the focus on its frame (no control could take it as it was
// shown) hands it to the control its user works in once that control can take it: the
// one it names to start in (its grid), else the one that had the focus last.
//
// The control the user works in keeps its place also when it goes for a moment (a window
// shown maximised over this one hides it while the area lays the windows out): the
// control Qt hands the focus to then, the window's first button, is not where the user
// works, and the user's control takes the focus back when it shows again, unless the user
// has typed into or clicked the other control meanwhile.
//
// A command button keeps the focus its click gave it only until a box or dialog over the
// window closes: the field the user works in (the last other control with the focus, a
// grid for the editor of one of its cells) takes it back then, so that Space or Enter
// does not run the command again.
class FrontFocus : public QObject {
public:
    explicit FrontFocus(QWidget& window);

    // The control the user starts in: it takes the focus as the window opens, as soon as
    // it can, and is the one to come back to until the user works in another.
    void startIn(QWidget& control);

    // While the window's commands are locked the window itself holds the focus: a
    // control locked with the focus would hand it on, perhaps to another window.
    void busyBegins();
    // The control that had the focus takes it back, unless the user has put it
    // elsewhere meanwhile.
    void busyEnds();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inFront() const;
    // The focus is where the window parked it, or nowhere the user can type.
    bool focusLost() const;
    // The focus is on the control Qt handed it to when the user's control went, and that
    // control is back.
    bool focusHandedOff() const;
    void takeFocusBack();
    // The control the user works in now.
    void workingIn(QWidget* control);
    // Qt put the focus on control when the user's control went (null: no longer).
    void handedTo(QWidget* control);

    QWidget& window_;
    QPointer<QWidget> last_;      // the window's control that had the focus last
    QPointer<QWidget> field_;     // the one of those that is no command button
    QPointer<QWidget> handedTo_;  // where Qt put the focus when last_ went
    bool parked_ = false;         // busyBegins took the focus from one of its controls
};
