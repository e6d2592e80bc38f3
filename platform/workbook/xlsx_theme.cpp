/*
 * Reads the colour scheme of a workbook's theme into a list that cell styles index, and shifts
 * such a colour towards white or black by a tint. The two functions share no state: the list is
 * built once, and TintedColor is applied to an entry for each use.
 */
#include "platform/workbook/xlsx_theme.h"

#include <QStringList>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>

QList<quint32> ParseXlsxThemeColors(QXmlStreamReader& x) {
    // The scheme itself puts dark before light, so elements are placed by name: "dk2" goes to slot
    // 3.
    static const QStringList order = {"lt1",     "dk1",     "lt2",     "dk2",     "accent1", "accent2",
                                      "accent3", "accent4", "accent5", "accent6", "hlink",   "folHlink"};
    QList<quint32> colors(order.size(), 0xFF000000u);
    bool inScheme = false, any = false;
    int slot = -1;
    while (!x.atEnd()) {
        const auto token = x.readNext();
        const QStringView n = x.name();
        if (token == QXmlStreamReader::StartElement) {
            if (n == QLatin1String("clrScheme"))
                inScheme = true;
            else if (inScheme && order.contains(n.toString()))
                slot = int(order.indexOf(n.toString()));
            else if (slot >= 0 && (n == QLatin1String("srgbClr") || n == QLatin1String("sysClr"))) {
                // A system colour has a name in val; its RGB value is in lastClr.
                const QStringView value = x.attributes().value(
                    n == QLatin1String("srgbClr") ? QLatin1String("val") : QLatin1String("lastClr"));
                bool ok = false;
                const quint32 rgb = value.toUInt(&ok, 16);
                if (ok) {
                    colors[slot] = 0xFF000000u | (rgb & 0xFFFFFFu);
                    any = true;
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            // The reader is left here, before the end of the part.
            if (n == QLatin1String("clrScheme"))
                break;
            if (slot >= 0 && n == order.at(slot))
                slot = -1;
        }
    }
    return any ? colors : QList<quint32>();
}

quint32 TintedColor(quint32 argb, double tint) {
    if (tint == 0)
        return argb;
    // The colour's lightness moved, its hue and saturation kept (HSL).
    const double r = ((argb >> 16) & 0xFF) / 255.0, g = ((argb >> 8) & 0xFF) / 255.0, b = (argb & 0xFF) / 255.0;
    const double high = std::max({r, g, b}), low = std::min({r, g, b});
    double l = (high + low) / 2, h = 0, s = 0;
    // Greys skip this, as their d of 0 would divide by zero.
    if (high > low) {
        const double d = high - low;
        s = l > 0.5 ? d / (2 - high - low) : d / (high + low);
        h = high == r ? (g - b) / d + (g < b ? 6 : 0) : high == g ? (b - r) / d + 2 : (r - g) / d + 4;
        h /= 6;
    }
    // Red with tint 0.5 goes from lightness 0.5 to 0.75, giving 0xFFFF8080.
    l = std::clamp(tint < 0 ? l * (1 + tint) : l * (1 - tint) + tint, 0.0, 1.0);
    const double q = l < 0.5 ? l * (1 + s) : l + s - l * s, p = 2 * l - q;
    auto channel = [&](double t) {
        // Wraps the hue into 0 to 1: -1/3 becomes 2/3.
        t -= std::floor(t);
        const double v = t < 1.0 / 6   ? p + (q - p) * 6 * t
                         : t < 0.5     ? q
                         : t < 2.0 / 3 ? p + (q - p) * (2.0 / 3 - t) * 6
                                       : p;
        return quint32(std::lround(v * 255));
    };
    return 0xFF000000u | (channel(h + 1.0 / 3) << 16) | (channel(h) << 8) | channel(h - 1.0 / 3);
}
