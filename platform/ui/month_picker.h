#pragma once

#include "platform/ui/typed_month.h"

#include <QDateEdit>
#include <functional>
#include <optional>

// A month picker ("MM/yyyy"), the one month box of every window. What is typed over it
// is read as a whole, wherever the typing began: "06/2002", "062002", "06", Right,
// "2002", a month alone ("06", the year kept) or a year alone ("2002", the month kept);
// a paste (Ctrl+V, Shift+Insert or the Paste of its right button's menu) is read the
// same way. Typing starts over after a click (in the part clicked), Ctrl+A, Home, End,
// Left or a Tab into the box; Right ends a month typed, and Tab leaves the box. The box's
// month follows its text whenever the text is a month; a text that is none yet ("06/20")
// stays as typed, also when the focus leaves, and the box then shows no month
// (shownMonth), which the commands that read it refuse. A key or a paste that can make no
// month ("13/2002") is refused, as the box always refuses it, and said by refused. The
// arrow keys and the wheel step the month or the year, from the month the box last held;
// the wheel turns the month only in the picker that has the focus, and over another one
// scrolls its window.
class MonthPicker : public QDateEdit {
    Q_OBJECT
public:
    explicit MonthPicker(QWidget* parent = nullptr);

    // The month the box shows; nothing while its text is no month.
    std::optional<QDate> shownMonth() const;
    // What is typed next starts the month over (a picker opened by a key).
    void typeOverMonth();

signals:
    // A key or a paste was refused: typed is the text it would have made ("13/2002").
    // The box shows what it showed before.
    void refused(const QString& typed);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void stepBy(int steps) override;

private:
    // One run of typing: where it began, the texts it began over and its keys.
    struct Run {
        MonthPart start = MonthPart::Month;
        MonthTexts before;
        QString keys;
    };

    YearRange years() const;
    MonthTexts shownTexts() const;
    // The run under way, or a new one in the part the box's cursor is in.
    Run& run();
    void startRun(MonthPart part);
    TypedMonth reading(const Run& run) const;
    // Adds keys to the run: false, the run as it was, when they make no month.
    bool type(const QString& keys);
    void paste();
    void takeBack();
    void showTyped(const TypedMonth& typed, const Run& run);
    // The box's text without the line's check, which would make it a whole month.
    void setShownText(const QString& text);
    void selectPart(MonthPart part);
    void putCursor(int position);
    void holdForStep();
    void keepingTypedText(const std::function<void()>& qtStep);

    std::optional<Run> run_;
    QString runText_;  // what the run shows: a text set otherwise ends it
};
