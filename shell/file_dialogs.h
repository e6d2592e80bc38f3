#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// The file dialogs of the windows, through one place so that tests can answer them
// without a modal loop.
namespace FileDialogs {

struct Request {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    QString title;
    QString start;        // folder or file the dialog starts at
    QStringList filters;  // "Excel workbooks (*.xlsx)", ... in the order offered
    int filter = 0;       // the filter chosen at first
};

// What the user chose: an empty path when the dialog was cancelled; filter is the index
// of the filter chosen.
struct Choice {
    QString path;
    int filter = 0;
    bool cancelled() const { return path.isEmpty(); }
};

Choice ask(QWidget* parent, const Request& request);

// Tests: answer the dialogs instead of showing them (null restores them).
using Handler = std::function<Choice(const Request&)>;
void setHandler(Handler handler);
Handler handler();

}  // namespace FileDialogs
