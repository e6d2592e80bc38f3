#include "tests/support/clicks/button_record.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>
#include <QToolButton>
#include <algorithm>

namespace ButtonRecord {
namespace {

// QObject::isSignalConnected is for a class's own use; reached here through a member
// pointer named by a class that makes it public.
struct SignalPeek : QObject {
    using QObject::isSignalConnected;
    using QObject::receivers;
};

template <class Signal>
bool connected(const QObject* sender, Signal signal) {
    return (sender->*(&SignalPeek::isSignalConnected))(QMetaMethod::fromSignal(signal));
}

// Whether an action runs something: a receiver of its signals other than the buttons and
// menus that show it (each takes its triggered signal for itself).
bool actionRuns(const QAction* action) {
    if (action->menu() || connected(action, &QAction::toggled))
        return true;
    const QList<QObject*> shownBy = action->associatedObjects();
    const auto shows = std::count_if(shownBy.begin(), shownBy.end(), [](const QObject* shown) {
        return shown->inherits("QToolButton") || shown->inherits("QMenu") || shown->inherits("QMenuBar");
    });
    return (action->*(&SignalPeek::receivers))(SIGNAL(triggered(bool))) > shows;
}

// Qt's own dialogs and the parts of Qt's widgets that carry buttons of their own.
constexpr const char* kQtOwn[] = {"QMessageBox",     "QFileDialog",      "QInputDialog",        "QProgressDialog",
                                  "QColorDialog",    "QFontDialog",      "QErrorMessage",       "QAbstractPrintDialog",
                                  "QWizard",         "QPageSetupDialog", "QPrintPreviewDialog", "QTabBar",
                                  "QCalendarWidget", "QAbstractSpinBox", "QLineEdit",           "QMenuBar",
                                  "QScrollBar",      "QDockWidget"};

bool isQtOwn(const QObject* object) {
    return std::any_of(std::begin(kQtOwn), std::end(kQtOwn),
                       [object](const char* name) { return object->inherits(name); });
}

QString nameOf(const QObject* object) {
    return object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className())
                                          : object->objectName();
}

QString buttonName(const QAbstractButton* button) {
    if (!button->objectName().isEmpty())
        return button->objectName();
    QString text = button->text();
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    if (!text.trimmed().isEmpty())
        return text.trimmed();
    if (!button->toolTip().isEmpty())
        return button->toolTip();
    return QString::fromLatin1(button->metaObject()->className());
}

}  // namespace

QString keyOf(const QAbstractButton* button) {
    // The corner button of a table view selects all its cells: Qt's own.
    if (button->objectName().startsWith(QLatin1String("qt_")) || isQtOwn(button) ||
        button->inherits("QTableCornerButton"))
        return {};
    for (const QWidget* p = button->parentWidget(); p; p = p->parentWidget()) {
        if (isQtOwn(p))
            return {};
        if (p->isWindow() || p->inherits("ChildWindow") ||
            (p->parentWidget() && p->parentWidget()->inherits("QMdiSubWindow")))
            return nameOf(p) + QLatin1Char('/') + buttonName(button);
    }
    return {};
}

bool hasReceiver(const QAbstractButton* button) {
    // A tool button takes its own pressed and released signals for its action and menu.
    const auto* tool = qobject_cast<const QToolButton*>(button);
    if (connected(button, &QAbstractButton::clicked) || connected(button, &QAbstractButton::toggled) ||
        (!tool && (connected(button, &QAbstractButton::pressed) || connected(button, &QAbstractButton::released))))
        return true;
    if (const QButtonGroup* group = button->group())
        if (connected(group, &QButtonGroup::buttonClicked) || connected(group, &QButtonGroup::idClicked) ||
            connected(group, &QButtonGroup::buttonToggled) || connected(group, &QButtonGroup::idToggled) ||
            connected(group, &QButtonGroup::buttonPressed) || connected(group, &QButtonGroup::idPressed))
            return true;
    if (tool) {
        if (tool->menu())
            return true;
        if (const QAction* action = tool->defaultAction())
            return actionRuns(action);
    }
    if (const auto* push = qobject_cast<const QPushButton*>(button))
        return push->menu() != nullptr;
    return false;
}

bool isCommand(const QAbstractButton* button) {
    return qobject_cast<const QPushButton*>(button) || qobject_cast<const QToolButton*>(button);
}

namespace {
// A recorder made while another lives (the record's own tests) records alone: its
// sample windows stay out of the program's record.
Recorder* innermost = nullptr;
}  // namespace

Recorder::Recorder() : outer_(innermost) {
    innermost = this;
    qApp->installEventFilter(this);
}

Recorder::~Recorder() {
    qApp->removeEventFilter(this);
    innermost = outer_;
}

bool Recorder::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (this != innermost || (type != QEvent::Show && type != QEvent::MouseButtonRelease))
        return false;
    const auto* button = qobject_cast<const QAbstractButton*>(watched);
    if (!button)
        return false;
    const QString key = keyOf(button);
    if (key.isEmpty())
        return false;
    if (type == QEvent::Show) {
        shown_ << key + QLatin1Char('\t') + QLatin1String(isCommand(button) ? "command" : "option") +
                      QLatin1Char('\t') + QLatin1String(hasReceiver(button) ? "connected" : "unconnected");
    } else {
        // The filter sees the release before the button: it is still down when the press
        // reached it, and the release lies inside it.
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && button->isDown() &&
            button->rect().contains(mouse->position().toPoint()))
            clicked_ << key;
    }
    return false;
}

bool Recorder::write(const QString& path) const {
    if (path.isEmpty())
        return true;
    QStringList lines;
    for (const QString& entry : shown_)
        lines << QStringLiteral("shown\t") + entry;
    for (const QString& key : clicked_)
        lines << QStringLiteral("clicked\t") + key;
    lines.sort();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    return file.commit();
}

}  // namespace ButtonRecord
