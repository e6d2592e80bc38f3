/*
 * Hashes a format over the same parts its equality compares, and lays a change's set parts over a
 * copy of a format.
 */
#include "platform/sheet/cell_format.h"

namespace {

// Invalid colours hash as 0; a valid colour with the same value merely collides, as equality still
// tells them apart.
uint Rgba(const QColor& c) { return c.isValid() ? c.rgba() : 0u; }

}  // namespace

size_t qHash(const CellFormat& f, size_t seed) {
    seed =
        qHashMulti(seed, f.numberFormat, f.fontName, f.fontSize, f.bold, f.italic, f.underline, f.strike, Rgba(f.color),
                   Rgba(f.fill), f.align, f.vAlign, f.wrap, f.rotation, f.indent, f.locked, f.languageFormatId);
    for (const CellBorder* b : {&f.left, &f.right, &f.top, &f.bottom})
        seed = qHashMulti(seed, b->style, Rgba(b->color));
    return seed;
}

CellFormat FormatChange::applied(CellFormat f) const {
    // The kept built-in number belongs to the old number format, so a new one clears it.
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
