#pragma once

#include <QMessageBox>
#include <QString>
#include <QUrl>
#include <functional>

// Every box the program shows and every document it hands to the desktop goes through
// here, so that tests can answer boxes and watch documents without a modal loop or a
// desktop.
namespace UserPrompts {

struct Box {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;  // empty: no title of its own (the program's name)
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QString details = {};  // the whole of a long list the text names the beginning of (Show Details...)
};

// Shows the box modally and returns the button chosen.
QMessageBox::StandardButton show(const Box& box);

// A box or dialog at least as wide as its title with the title bar's icon and buttons, so
// that the window manager need not cut the title; as far as the screen allows. Every box
// and question of these helpers is so.
void wideAsTitle(QDialog& dialog);
// The width that takes.
int titleWidth(const QDialog& dialog);

// An OK box without a title of its own.
void inform(const QString& text);

// An input box: its prompt, its title and the text it proposes.
struct Input {
    QString prompt;
    QString title;
    QString text;
};

// Shows the input box modally: the text the user leaves in it, or the empty text for
// Cancel.
QString input(const Input& box);

// Why a file did not open when the desktop has no program for it.
inline const QString kNoDesktopProgram = QStringLiteral("no program of the desktop opens it");
// Called with that reason when the desktop's launcher, started, ends without opening
// the file (xdg-open says so on its standard error only).
using LateFailure = std::function<void(const QString& why)>;

// Opens a file or address with the desktop's program for it; false when that fails at
// once, failedLater when the launcher fails afterwards.
bool openWithDesktop(const QUrl& url, const LateFailure& failedLater = {});
// Tells the user where a file the program wrote is, when no program of the desktop
// opens it: the file is there to be opened by hand, no fault.
void tellWrittenFile(const QString& path);
// Opens a file of this computer (at an anchor in it, when given) with the desktop's
// program for it. Empty when it opened or its launcher is still deciding (failedLater
// hears of a later failure); otherwise why not, without the file's name: "it does not
// exist", "it is a folder", "it cannot be read (Permission denied)", kNoDesktopProgram.
QString openFileWithDesktop(const QString& path, const QString& fragment = {}, const LateFailure& failedLater = {});

// Tests: answer boxes, input boxes and documents instead of the desktop (null restores it).
using BoxHandler = std::function<QMessageBox::StandardButton(const Box&)>;
using InputHandler = std::function<QString(const Input&)>;
using UrlHandler = std::function<bool(const QUrl&)>;
void setBoxHandler(BoxHandler handler);
void setInputHandler(InputHandler handler);
void setUrlHandler(UrlHandler handler);
BoxHandler boxHandler();
InputHandler inputHandler();
UrlHandler urlHandler();

}  // namespace UserPrompts
