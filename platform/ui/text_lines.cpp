/*
 * Measures each line by its own advance and keeps the largest; a text without line breaks is
 * measured directly, without splitting.
 */
#include "platform/ui/text_lines.h"

#include <QFontMetricsF>
#include <QString>
#include <algorithm>

double WidestLineWidth(const QFontMetricsF& metrics, const QString& text) {
    if (!text.contains(QLatin1Char('\n')))
        return metrics.horizontalAdvance(text);
    double widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}
