#pragma once

#include <QDateEdit>

// A month picker ("MM/yyyy") as the windows use it. Typing a whole month works: the
// first digit typed after a click or Ctrl+A starts the month over at its first part, so
// "05/2002" gives May 2002 wherever the click fell. The mouse wheel turns the month only
// in the picker that has the focus; a wheel turned over another one scrolls its window.
class MonthPicker : public QDateEdit {
    Q_OBJECT
public:
    explicit MonthPicker(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool startOver_ = false;
};
