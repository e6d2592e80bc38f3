/*
 * Turns the styles part of a workbook into a flat list of CellStyle in one forward pass over the
 * XML. Fonts, fills, borders and number formats are gathered as they pass, and each cell format in
 * cellXfs then copies in the entries it names by index. This rests on the order the file format
 * prescribes, with those tables ahead of cellXfs. Colours are resolved on the way, so the theme
 * has to be parsed beforehand. DecodeXmlEscapes stands apart and works on a single text.
 */
#include "platform/workbook/xlsx_styles.h"

#include "platform/workbook/builtin_number_formats.h"
#include "platform/workbook/xlsx_theme.h"

#include <QHash>
#include <QXmlStreamReader>
#include <algorithm>
#include <array>

namespace {

// One entry of the fonts table, kept until the cell formats have copied it. Its defaults equal
// those of CellStyle, so an element the font leaves out gives the same result as having no font.
struct Font {
    QString name;
    double size = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    quint32 color = 0;
};

using Border = std::array<CellStyle::Side, 4>;

// A border line's number by its name in the styles part.
int BorderStyle(QStringView name) {
    // The position in the list is the number, so the order must stay: "medium" gives 2 and
    // "slantDashDot" 13. A missing or unknown name is not found (-1), which max turns into 0, no
    // line.
    static const QStringList names = {
        "none",         "thin",    "medium",        "dashed",     "dotted",           "thick",       "double", "hair",
        "mediumDashed", "dashDot", "mediumDashDot", "dashDotDot", "mediumDashDotDot", "slantDashDot"};
    return std::max(0, int(names.indexOf(name.toString())));
}

// The border side an element stands for, -1 for none ("start" and "end" are left and right).
int SideOf(QStringView name) {
    if (name == QLatin1String("left") || name == QLatin1String("start"))
        return 0;
    if (name == QLatin1String("right") || name == QLatin1String("end"))
        return 1;
    if (name == QLatin1String("top"))
        return 2;
    if (name == QLatin1String("bottom"))
        return 3;
    // Diagonal lines end here too, so neither their style nor their colour is kept.
    return -1;
}

// The standard palette behind "indexed" colours.
const quint32 Palette[64] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x000000, 0xFFFFFF, 0xFF0000,
    0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080,
    0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080,
    0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99,
    0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99, 0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699,
    0x969696, 0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

// An on/off element such as <b/> or <b val="0"/>: present means on unless val says off.
bool Switch(const QXmlStreamAttributes& a) {
    const QStringView v = a.value(QLatin1String("val"));
    return !(v == QLatin1String("0") || v == QLatin1String("false"));
}

// An on/off attribute, off when missing.
bool Switch(const QXmlStreamAttributes& a, const char* name) {
    const QStringView v = a.value(QLatin1String(name));
    return v == QLatin1String("1") || v == QLatin1String("true");
}

}  // namespace

// Works from left to right and does not look again at what it has written, which keeps an escaped
// underscore literal: "_x005F_x000D_" becomes "_x000D_", not a carriage return.
QString DecodeXmlEscapes(const QString& text) {
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The closing underscore sits at i + 6, so this bound keeps all the reads inside the text.
        // When the four characters between are no hex number, the first underscore is copied as it
        // is and the scan goes on behind it.
        if (text[i] == '_' && i + 6 < text.size() && text[i + 1] == 'x' && text[i + 6] == '_') {
            bool ok = false;
            const ushort code = text.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                // Six characters here and one by the loop's own step pass the seven of the escape.
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// A colour that is found gets alpha 0xFF whatever the file says, so black is 0xFF000000 and stays
// distinct from 0, no colour; "00FF0000" gives 0xFFFF0000. A given rgb decides alone: if it is no
// hex number the result is 0 and indexed is not tried.
quint32 ParseXlsxColor(QStringView rgb, QStringView indexed) {
    if (!rgb.isEmpty()) {
        bool ok = false;
        const quint32 v = rgb.toUInt(&ok, 16);
        return ok ? (0xFF000000u | (v & 0xFFFFFFu)) : 0;
    }
    if (!indexed.isEmpty()) {
        const int i = indexed.toInt();
        if (i >= 0 && i < 64)
            return 0xFF000000u | Palette[i];
    }
    return 0;
}

quint32 ParseXlsxColor(const QXmlStreamAttributes& a, const QList<quint32>& theme) {
    if (const quint32 c = ParseXlsxColor(a.value(QLatin1String("rgb")), a.value(QLatin1String("indexed"))); c != 0)
        return c;
    // Without a theme attribute ok stays false and the colour is automatic. A missing tint reads
    // as 0, which leaves the theme colour unchanged.
    bool ok = false;
    const int index = a.value(QLatin1String("theme")).toInt(&ok);
    const double tint = a.value(QLatin1String("tint")).toDouble();
    // The theme's first dark colour untinted is the text's own: automatic.
    if (!ok || index < 0 || index >= theme.size() || (index == 1 && tint == 0))
        return 0;
    return TintedColor(theme.at(index), tint);
}

// The formats keep the order of the file, since cells refer to them by index. After false the list
// may hold the formats read up to the failure, so it is of use only after true.
bool ParseXlsxStyles(QXmlStreamReader& x, int maxEntries, QList<CellStyle>* styles, QString* error,
                     const QList<quint32>& theme) {
    QHash<int, QString> numberFormats;
    QList<Font> fonts;
    QList<quint32> fills;
    QList<Border> borders;
    styles->clear();

    enum class In { None, Fonts, Fills, Borders, CellXfs } in = In::None;
    // These pointers reach into the lists and would dangle once their list grows. Each is
    // therefore set again right after an append and cleared at the element's end tag; a non-null
    // one also tells that the parser is inside that element.
    Border* border = nullptr;
    int side = -1;
    Font* font = nullptr;
    bool inFill = false, solid = false;
    quint32 fillColor = 0;
    CellStyle* style = nullptr;
    while (!x.atEnd()) {
        const auto token = x.readNext();
        const QStringView n = x.name();
        if (token == QXmlStreamReader::StartElement) {
            const QXmlStreamAttributes a = x.attributes();
            if (n == QLatin1String("numFmt")) {
                numberFormats.insert(a.value(QLatin1String("numFmtId")).toInt(),
                                     a.value(QLatin1String("formatCode")).toString());
            } else if (n == QLatin1String("fonts")) {
                in = In::Fonts;
            } else if (n == QLatin1String("fills")) {
                in = In::Fills;
            } else if (n == QLatin1String("borders")) {
                in = In::Borders;
            } else if (n == QLatin1String("cellXfs")) {
                in = In::CellXfs;
            } else if (in == In::Borders && n == QLatin1String("border")) {
                borders.append(Border());
                border = &borders.last();
            } else if (border && SideOf(n) >= 0) {
                // The side is remembered for the colour element nested in it: a left side of style
                // "thin" with a colour inside sets style 1 and then the colour of entry 0.
                side = SideOf(n);
                (*border)[side].style = BorderStyle(a.value(QLatin1String("style")));
            } else if (border && side >= 0 && n == QLatin1String("color")) {
                (*border)[side].color = ParseXlsxColor(a, theme);
            } else if (in == In::Fonts && n == QLatin1String("font")) {
                // Only fonts inside the fonts table are appended. Differential formats (dxfs) hold
                // font elements as well, and counting those would shift the indexes the cell
                // formats use.
                fonts.append(Font());
                font = &fonts.last();
            } else if (font) {
                if (n == QLatin1String("name"))
                    font->name = a.value(QLatin1String("val")).toString();
                else if (n == QLatin1String("sz"))
                    font->size = a.value(QLatin1String("val")).toDouble();
                else if (n == QLatin1String("b"))
                    font->bold = Switch(a);
                else if (n == QLatin1String("i"))
                    font->italic = Switch(a);
                else if (n == QLatin1String("u"))
                    font->underline = a.value(QLatin1String("val")) != QLatin1String("none");
                else if (n == QLatin1String("strike"))
                    font->strike = Switch(a);
                else if (n == QLatin1String("color"))
                    font->color = ParseXlsxColor(a, theme);
            } else if (in == In::Fills && n == QLatin1String("fill")) {
                // Pattern and colour come from separate child elements, so the fill is collected
                // in these variables and appended at its end tag.
                inFill = true;
                solid = false;
                fillColor = 0;
            } else if (inFill && n == QLatin1String("patternFill")) {
                solid = a.value(QLatin1String("patternType")) == QLatin1String("solid");
            } else if (inFill && n == QLatin1String("fgColor")) {
                fillColor = ParseXlsxColor(a, theme);
            } else if (in == In::CellXfs && n == QLatin1String("xf")) {
                // The cellStyleXfs table has xf elements too. They are passed over, because the
                // style index of a cell counts those of cellXfs alone.
                styles->append(CellStyle());
                style = &styles->last();
                const int numFmt = a.value(QLatin1String("numFmtId")).toInt();
                style->numberFormatId = numFmt;
                // A code the workbook defines wins over the built-in one of the same number, and
                // an empty result from either becomes "General".
                style->numberFormat =
                    numberFormats.contains(numFmt) ? numberFormats.value(numFmt) : BuiltInFormatCode(numFmt);
                if (style->numberFormat.isEmpty())
                    style->numberFormat = QStringLiteral("General");
                const int fontId = a.value(QLatin1String("fontId")).toInt();
                const int fillId = a.value(QLatin1String("fillId")).toInt();
                // With three fonts, index 3 is refused. When the workbook lists no fonts or no
                // fills at all, an index of 0 or more passes and the defaults of CellStyle stay.
                if (fontId < 0 || (fontId >= fonts.size() && !fonts.isEmpty()) || fillId < 0 ||
                    (fillId >= fills.size() && !fills.isEmpty())) {
                    *error = QStringLiteral("a cell format names a font or fill the workbook lacks");
                    return false;
                }
                if (fontId < fonts.size()) {
                    const Font& f = fonts.at(fontId);
                    style->fontName = f.name;
                    style->fontSize = f.size;
                    style->bold = f.bold;
                    style->italic = f.italic;
                    style->underline = f.underline;
                    style->fontColor = f.color;
                    style->strike = f.strike;
                }
                if (fillId < fills.size())
                    style->fill = fills.at(fillId);
                // Unlike a font or fill, a border index out of range is no error: the cell format
                // just keeps no borders.
                const int borderId = a.value(QLatin1String("borderId")).toInt();
                if (borderId >= 0 && borderId < borders.size())
                    std::copy(borders.at(borderId).cbegin(), borders.at(borderId).cend(), style->borders);
            } else if (style && n == QLatin1String("alignment")) {
                style->horizontal = a.value(QLatin1String("horizontal")).toString();
                style->vertical = a.value(QLatin1String("vertical")).toString();
                style->wrap = Switch(a, "wrapText");
                // A missing or unreadable number reads as 0, and one out of range moves to the
                // nearest bound, so a rotation of 300 becomes 255.
                style->rotation = std::clamp(a.value(QLatin1String("textRotation")).toInt(), 0, 255);
                style->indent = std::clamp(a.value(QLatin1String("indent")).toInt(), 0, 250);
            } else if (style && n == QLatin1String("protection")) {
                // Cells are locked unless told otherwise, so a missing attribute must mean on;
                // Switch with a name would read it as off.
                const QStringView locked = a.value(QLatin1String("locked"));
                style->locked = !(locked == QLatin1String("0") || locked == QLatin1String("false"));
            }
            // Checked at each start tag, so the lists cannot run far past the limit before the
            // part is refused. An open fill is counted in, as it joins its list only at the end
            // tag.
            if (std::max({numberFormats.size(), fonts.size(), fills.size() + (inFill ? 1 : 0), borders.size(),
                          styles->size()}) > maxEntries) {
                *error = QStringLiteral("the styles hold more than %1 formats, fonts or fills").arg(maxEntries);
                return false;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (n == QLatin1String("font"))
                font = nullptr;
            else if (n == QLatin1String("border"))
                border = nullptr;
            else if (border && SideOf(n) >= 0)
                side = -1;
            else if (n == QLatin1String("fill") && inFill) {
                // Other patterns and gradients are stored as 0, no fill, but still take their
                // place so that later indexes stay right.
                fills.append(solid ? fillColor : 0);
                inFill = false;
            } else if (n == QLatin1String("xf"))
                style = nullptr;
            else if (n == QLatin1String("fonts") || n == QLatin1String("fills") || n == QLatin1String("borders") ||
                     n == QLatin1String("cellXfs"))
                in = In::None;
        }
    }
    // The loop also ends at malformed XML, so only this check tells a complete part from a broken
    // one.
    if (x.hasError()) {
        *error = QStringLiteral("the styles are not well-formed XML: ") + x.errorString();
        return false;
    }
    // Style 0 is what a SheetCell starts with, so the list must have at least one entry.
    if (styles->isEmpty())
        styles->append(CellStyle());
    return true;
}
