#include "ui/shared/whole_text_box.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QToolTip>
#include <algorithm>
#include <memory>
#include <utility>

namespace {

// The room a line box leaves for its text: its frame, and the margin Qt keeps on each
// side of the text.
int textRoom(const QLineEdit& box) {
    const int frame = box.hasFrame() ? box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &box) : 0;
    return box.width() - 2 * frame - 2 * 2 - box.textMargins().left() - box.textMargins().right();
}

bool fits(const QLineEdit& box) {
    return QFontMetrics(box.font()).horizontalAdvance(box.displayText()) <= textRoom(box);
}

// A box the person is not in (neither with the focus nor the control that takes it when
// its window comes to the front) shows its text from the start; a selection the program
// made stays.
void toStart(QLineEdit& box) {
    if (!box.hasFocus() && box.window()->focusWidget() != &box && box.cursorPosition() != 0 && !box.hasSelectedText())
        box.setCursorPosition(0);
}

// The editor a list or grid opens on a cell for typing is no value box: the view sets its
// text and hands it the key that opened it.
bool cellEditor(const QLineEdit& box) {
    const QWidget* parent = box.parentWidget();
    return parent && qobject_cast<const QAbstractItemView*>(parent->parentWidget());
}

class LineBoxStart : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Polish && type != QEvent::FocusOut && type != QEvent::ToolTip)
            return false;
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (!box || cellEditor(*box))
            return false;
        switch (type) {
        case QEvent::Polish: {
            // Once per box, before it first shows: a text the program sets later comes to
            // its start too, while what is typed stays where it is typed.
            toStart(*box);
            auto typed = std::make_shared<bool>(false);
            connect(box, &QLineEdit::textEdited, box, [typed] { *typed = true; });
            connect(box, &QLineEdit::textChanged, box, [box, typed] {
                if (!std::exchange(*typed, false))
                    toStart(*box);
            });
            return false;
        }
        case QEvent::FocusOut: {
            // Leaving the box for another control, not for a menu or another window.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason ||
                reason == Qt::OtherFocusReason)
                QMetaObject::invokeMethod(
                    box, [box] { toStart(*box); }, Qt::QueuedConnection);
            return false;
        }
        default:
            if (box->echoMode() != QLineEdit::Normal || box->text().isEmpty() || fits(*box))
                return false;
            const QString own = box->toolTip();
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                               own.isEmpty() ? box->text() : box->text() + QStringLiteral("\n\n") + own, box);
            return true;
        }
    }
};

}  // namespace

void keepTextWhole(QLineEdit& box) {
    const auto fit = [&box] {
        const QScreen* screen = box.screen();
        const int most = (screen ? screen->availableGeometry().width() : 1024) * 3 / 4;
        const QFontMetrics metrics(box.font());
        // The text, the room around it and the cursor.
        const int wanted =
            metrics.horizontalAdvance(box.text()) + box.width() - textRoom(box) + metrics.averageCharWidth();
        box.setMinimumWidth(std::min(wanted, most));
    };
    QObject::connect(&box, &QLineEdit::textChanged, &box, fit);
    fit();
}

void showLineBoxesFromTheirStart() {
    static QPointer<LineBoxStart> installed;
    if (installed || !qApp)
        return;
    installed = new LineBoxStart(qApp);
    qApp->installEventFilter(installed);
}
