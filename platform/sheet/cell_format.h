#pragma once

#include <QColor>
#include <QHash>
#include <QString>
#include <optional>

// Horizontal alignment codes of a cell, as the worksheet's callers pass them.
namespace HAlign {
constexpr int General = 1;  // numbers right, texts left, Booleans centred
constexpr int Left = 2;
constexpr int Center = 3;
constexpr int Right = 4;
constexpr int Fill = 5;
constexpr int Justify = 6;
constexpr int CenterAcross = 7;
}  // namespace HAlign

// Vertical alignment codes of a cell.
namespace VAlign {
constexpr int Bottom = 0;
constexpr int Top = 1;
constexpr int Center = 2;
constexpr int Justify = 3;
constexpr int Distributed = 4;
}  // namespace VAlign

// One side of a cell's border: its line as workbooks number them (0 none, 1 thin,
// 2 medium, 3 dashed, ... 13 slanted dash-dot) and its colour (invalid for automatic).
struct CellBorder {
    int style = 0;
    QColor color;
    friend bool operator==(const CellBorder&, const CellBorder&) = default;
};

// The look of a cell. An invalid colour means none: automatic (black) text, no fill.
struct CellFormat {
    QString numberFormat = QStringLiteral("General");
    QString fontName = QStringLiteral("Arial");
    double fontSize = 10;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    QColor color;
    QColor fill;
    int align = HAlign::General;
    int vAlign = VAlign::Bottom;
    bool wrap = false;
    int rotation = 0;  // degrees as workbooks store them: 0-90 up, 91-180 down (90 + n), 255 stacked
    int indent = 0;
    CellBorder left, right, top, bottom;
    bool locked = true;
    // A built-in format a workbook named by its number alone that a save would not write
    // under that number from its code (BuiltInFormatId: one sharing another number's code,
    // one the standard's table gives another code, or one with no code here, shown as
    // General), kept to be written back; -1 for none.
    int languageFormatId = -1;

    friend bool operator==(const CellFormat&, const CellFormat&) = default;
};
size_t qHash(const CellFormat& f, size_t seed = 0);

// A change of some of a format's parts; the parts left unset stay as they are.
struct FormatChange {
    std::optional<QString> numberFormat;
    std::optional<QString> fontName;
    std::optional<double> fontSize;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<QColor> color;
    std::optional<QColor> fill;
    std::optional<int> align;
    std::optional<bool> locked;

    CellFormat applied(CellFormat format) const;
};
