#pragma once

#include <QColor>

class QWidget;

// A control's text in its design colour while it is enabled. Disabled, it keeps the
// style's disabled text like every other control, so it never looks enabled when it is
// not.
void setEnabledTextColor(QWidget* control, const QColor& color);
