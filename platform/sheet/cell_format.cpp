#include "platform/sheet/cell_format.h"

size_t qHash(const CellFormat& f, size_t seed) {
    return qHashMulti(seed, f.numberFormat, f.fontName, f.fontSize, f.bold, f.italic, f.underline,
                      f.color.isValid() ? f.color.rgba() : 0u, f.fill.isValid() ? f.fill.rgba() : 0u, f.align, f.locked,
                      f.languageFormatId);
}

CellFormat FormatChange::applied(CellFormat f) const {
    if (numberFormat) {
        f.numberFormat = *numberFormat;
        f.languageFormatId = -1;
    }
    if (fontName)
        f.fontName = *fontName;
    if (fontSize)
        f.fontSize = *fontSize;
    if (bold)
        f.bold = *bold;
    if (italic)
        f.italic = *italic;
    if (underline)
        f.underline = *underline;
    if (color)
        f.color = *color;
    if (fill)
        f.fill = *fill;
    if (align)
        f.align = *align;
    if (locked)
        f.locked = *locked;
    return f;
}
