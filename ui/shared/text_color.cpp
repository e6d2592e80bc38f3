#include "ui/shared/text_color.h"

#include <QPalette>
#include <QWidget>

void setEnabledTextColor(QWidget* control, const QColor& color) {
    QPalette palette = control->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            palette.setColor(group, role, color);
    control->setPalette(palette);
}
