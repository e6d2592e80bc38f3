#pragma once

#include <QDateEdit>

// A month picker ("MM/yyyy"), the one month box of every window. Typing a whole month
// works: the first digit typed after a click, Ctrl+A, Home or a Tab into the box starts
// the month over at its first part, so "06/2002" typed key by key gives June 2002
// wherever the click fell. The mouse wheel turns the month only in the picker that has
// the focus; a wheel turned over another one scrolls its window. A digit that makes no
// month ("13/2002") is refused, as the box always refuses it, and said by refused.
class MonthPicker : public QDateEdit {
    Q_OBJECT
public:
    explicit MonthPicker(QWidget* parent = nullptr);

signals:
    // A digit typed was refused: typed is the text it would have made ("13/2002"). The
    // box shows what it showed before the digit.
    void refused(const QString& typed);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool startOver_ = false;
};
