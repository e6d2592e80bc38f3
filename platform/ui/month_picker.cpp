#include "platform/ui/month_picker.h"

#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QValidator>
#include <QWheelEvent>

namespace {

// The keys of a text typed or pasted: digits, and "/" for any separator of a date.
std::optional<QString> keysOf(const QString& text) {
    QString keys;
    for (const QChar c : text.trimmed()) {
        if (c.isDigit())
            keys += c;
        else if (c == QLatin1Char('/') || c == QLatin1Char('.') || c == QLatin1Char('-'))
            keys += QLatin1Char('/');
        else
            return std::nullopt;
    }
    return keys;
}

}  // namespace

MonthPicker::MonthPicker(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(QStringLiteral("MM/yyyy"));
    setCalendarPopup(true);
    setFocusPolicy(Qt::StrongFocus);  // the wheel does not take the focus
    lineEdit()->installEventFilter(this);
}

std::optional<QDate> MonthPicker::shownMonth() const { return MonthOfTexts(shownTexts(), years()); }

void MonthPicker::typeOverMonth() { startRun(MonthPart::Month); }

YearRange MonthPicker::years() const { return {minimumDate().year(), maximumDate().year()}; }

MonthTexts MonthPicker::shownTexts() const { return TextsOf(lineEdit()->text()); }

MonthPicker::Run& MonthPicker::run() {
    if (!run_ || lineEdit()->text() != runText_)
        startRun(currentSection() == QDateTimeEdit::YearSection ? MonthPart::Year : MonthPart::Month);
    return *run_;
}

void MonthPicker::startRun(MonthPart part) {
    run_ = Run{part, shownTexts(), {}};
    runText_ = lineEdit()->text();
    selectPart(part);
}

TypedMonth MonthPicker::reading(const Run& run) const {
    return ReadTypedKeys(run.keys, run.start, run.before, years()).value_or(TypedMonth{run.before, run.start, false});
}

bool MonthPicker::type(const QString& keys) {
    Run next = run();
    next.keys += keys;
    const std::optional<TypedMonth> typed = ReadTypedKeys(next.keys, next.start, next.before, years());
    if (!typed)
        return false;
    *run_ = next;
    showTyped(*typed, next);
    return true;
}

void MonthPicker::paste() {
    const QString text = QApplication::clipboard()->text();
    const std::optional<QString> keys = keysOf(text);
    const std::optional<Run> was = run_;
    const QString wasText = runText_;
    // A paste stands for the whole month, as a month typed over it from its start.
    startRun(MonthPart::Month);
    if (keys && !keys->isEmpty() && type(*keys))
        return;
    run_ = was;
    runText_ = wasText;
    emit refused(text.trimmed());
}

// Backspace and Delete take back the last key of the run; with none left, the part it
// was typed into is empty, and with none typed, the part the run began in loses a digit.
void MonthPicker::takeBack() {
    Run& now = run();
    if (now.keys.isEmpty()) {
        QString& part = now.start == MonthPart::Month ? now.before.month : now.before.year;
        part.chop(1);
    } else if (now.keys.size() == 1) {
        const TypedMonth one = reading(now);
        (one.shown.month != now.before.month ? now.before.month : now.before.year).clear();
        now.keys.clear();
    } else {
        now.keys.chop(1);
    }
    showTyped(reading(now), now);
}

void MonthPicker::showTyped(const TypedMonth& typed, const Run& run) {
    if (const std::optional<QDate> month = MonthOfTexts(typed.shown, years()); month && *month != date())
        setDate(*month);  // may replace the text: it is put back below
    const QString text = typed.shown.text();
    if (lineEdit()->text() != text)
        setShownText(text);
    runText_ = text;
    if (run.keys.isEmpty())
        selectPart(run.start);
    else if (typed.at == MonthPart::Year && !typed.yearTyped)
        selectPart(MonthPart::Year);
    else
        putCursor(int(typed.at == MonthPart::Month ? typed.shown.month.size() : text.size()));
}

// Qt's own reading of a partial text would make a month of it ("0" as July): it hears
// none of the run's texts, cursors and selections.
void MonthPicker::setShownText(const QString& text) {
    QLineEdit& line = *lineEdit();
    const QSignalBlocker quiet(line);
    const QValidator* check = line.validator();
    line.setValidator(nullptr);
    line.setText(text);
    line.setValidator(check);
}

void MonthPicker::selectPart(MonthPart part) {
    const MonthTexts texts = shownTexts();
    const QSignalBlocker quiet(lineEdit());
    if (part == MonthPart::Month)
        lineEdit()->setSelection(0, int(texts.month.size()));
    else
        lineEdit()->setSelection(int(texts.month.size()) + 1, int(texts.year.size()));
}

void MonthPicker::putCursor(int position) {
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->setCursorPosition(position);
}

void MonthPicker::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (event->matches(QKeySequence::Paste)) {
        paste();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        startRun(MonthPart::Month);
        lineEdit()->selectAll();
        return;
    }
    if (mods != Qt::NoModifier) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    switch (key) {
    case Qt::Key_Home:
    case Qt::Key_Left: startRun(MonthPart::Month); return;
    case Qt::Key_End: startRun(MonthPart::Year); return;
    case Qt::Key_Right:
        // Ends the month typed; in the year it stays.
        if (reading(run()).at == MonthPart::Month)
            type(QStringLiteral("/"));
        return;
    case Qt::Key_Backspace:
    case Qt::Key_Delete: takeBack(); return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: holdForStep(); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A text that is no month stays for the command that reads it to refuse.
        if (!shownMonth()) {
            event->ignore();
            return;
        }
        break;
    default: break;
    }
    const QString text = event->text();
    if (text.isEmpty() || !text.at(0).isPrint()) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    const std::optional<QString> keys = keysOf(text);
    if (!keys || keys->isEmpty())
        return;  // a letter types nothing
    if (type(*keys))
        return;
    const TypedMonth now = reading(run());
    MonthTexts would = now.shown;
    if (now.at == MonthPart::Month)
        would.month = (run_->keys.isEmpty() ? QString() : would.month) + *keys;
    else
        would.year = (now.yearTyped ? would.year : QString()) + *keys;
    emit refused(would.text());
}

// A click on the text starts the typing over in the part clicked, which is selected once
// the line has placed its cursor (at the release). The right button's menu, which the
// line makes as its child and polishes as it shows, pastes as Ctrl+V does.
bool MonthPicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && event->type() == QEvent::ChildPolished) {
        // Its Paste is the item connected to the line's paste, by the slot's name as Qt
        // connects it or by the function.
        if (auto* menu = qobject_cast<QMenu*>(static_cast<QChildEvent*>(event)->child()))
            for (QAction* item : menu->actions())
                if (QObject::disconnect(item, SIGNAL(triggered()), lineEdit(), SLOT(paste())) ||
                    QObject::disconnect(item, &QAction::triggered, lineEdit(), &QLineEdit::paste))
                    connect(item, &QAction::triggered, this, &MonthPicker::paste);
    } else if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const int slash = int(lineEdit()->text().indexOf(QLatin1Char('/')));
        const int at = lineEdit()->cursorPositionAt(press->position().toPoint());
        startRun(slash >= 0 && at > slash ? MonthPart::Year : MonthPart::Month);
    } else if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease && run_ && run_->keys.isEmpty() &&
               lineEdit()->text() == runText_) {
        selectPart(run_->start);
    }
    return QDateEdit::eventFilter(watched, event);
}

// Qt takes a press on the frame around the text of a box with a calendar for a step down
// a month: there it is a click on the text's nearest end.
void MonthPicker::mousePressEvent(QMouseEvent* event) {
    const QRect text = lineEdit()->geometry();
    const QPoint at = event->position().toPoint();
    if (!calendarPopup() || at.x() >= text.right()) {
        QDateEdit::mousePressEvent(event);
        return;
    }
    event->accept();
    setFocus(Qt::MouseFocusReason);
    startRun(at.x() <= text.center().x() ? MonthPart::Month : MonthPart::Year);
}

// Qt shows the last month held again as the focus comes and goes: a text typed that is no
// month stays.
void MonthPicker::keepingTypedText(const std::function<void()>& qtStep) {
    const QString shown = lineEdit()->text();
    qtStep();
    if (lineEdit()->text() != shown && !MonthOfTexts(TextsOf(shown), years()))
        setShownText(shown);
}

void MonthPicker::focusInEvent(QFocusEvent* event) {
    keepingTypedText([&] { QDateEdit::focusInEvent(event); });
    if (event->reason() == Qt::TabFocusReason)
        startRun(MonthPart::Month);
    else if (event->reason() == Qt::BacktabFocusReason)
        startRun(MonthPart::Year);
}

void MonthPicker::focusOutEvent(QFocusEvent* event) {
    keepingTypedText([&] { QDateEdit::focusOutEvent(event); });
    run_.reset();
}

// Tab leaves the box, whichever part it is in, with its text as it stands.
bool MonthPicker::focusNextPrevChild(bool next) {
    run_.reset();
    return QWidget::focusNextPrevChild(next);
}

void MonthPicker::wheelEvent(QWheelEvent* event) {
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    holdForStep();
    QDateEdit::wheelEvent(event);
}

// A step starts from the month last held, shown again first, in the part the typing was
// in; Qt then knows that part for what it may step.
void MonthPicker::holdForStep() {
    const bool typing = run_ && lineEdit()->text() == runText_;
    const MonthPart part = typing                                           ? reading(*run_).at
                           : currentSection() == QDateTimeEdit::YearSection ? MonthPart::Year
                                                                            : MonthPart::Month;
    run_.reset();
    const QString held = textFromDateTime(dateTime());
    if (lineEdit()->text() != held)
        setShownText(held);
    setSelectedSection(part == MonthPart::Month ? QDateTimeEdit::MonthSection : QDateTimeEdit::YearSection);
}

void MonthPicker::stepBy(int steps) {
    holdForStep();
    QDateEdit::stepBy(steps);
}
