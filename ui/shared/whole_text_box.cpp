#include "ui/shared/whole_text_box.h"

#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <algorithm>

void keepTextWhole(QLineEdit& box) {
    const auto fit = [&box] {
        const QScreen* screen = box.screen();
        const int most = (screen ? screen->availableGeometry().width() : 1024) * 3 / 4;
        // The frame and the margin the box keeps on each side of its text, and the cursor.
        const int frame = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &box);
        const QFontMetrics metrics(box.font());
        const int wanted = metrics.horizontalAdvance(box.text()) + 2 * frame + 2 * 2 + box.textMargins().left() +
                           box.textMargins().right() + metrics.averageCharWidth();
        box.setMinimumWidth(std::min(wanted, most));
    };
    QObject::connect(&box, &QLineEdit::textChanged, &box, fit);
    fit();
}
