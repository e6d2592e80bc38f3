/*
 * Converts between stored colour numbers and QColor. System colours are looked up in the
 * application's palette at the time of the call, so the result follows the palette then in force.
 */
#include "platform/ui/win_color.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

QPalette::ColorRole RoleOfSystemColor(std::uint32_t index) {
    switch (index) {
    case 5: return QPalette::Base;    // window background
    case 6: return QPalette::Shadow;  // window frame
    case 8: return QPalette::Text;    // window text
    case 13: return QPalette::Highlight;
    case 14: return QPalette::HighlightedText;
    case 15: return QPalette::Button;           // button face
    case 16: return QPalette::Dark;             // button shadow
    case 17: return QPalette::PlaceholderText;  // grey text
    case 18: return QPalette::ButtonText;
    case 20: return QPalette::Light;  // button highlight
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    // An index without a role of its own gets the window colour.
    default: return QPalette::Window;
    }
}

}  // namespace

QColor WinColor(std::uint32_t value) {
    if (value >= 0x80000000u)
        return QGuiApplication::palette().color(RoleOfSystemColor(value - 0x80000000u));
    // Red is the lowest byte: 255 gives pure red, 0xFF0000 pure blue.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

std::uint32_t WinColorValue(const QColor& color) {
    // Writes plain colours only: alpha is dropped, and a system colour comes back as its current
    // red, green and blue, not its index.
    return std::uint32_t(color.red()) | (std::uint32_t(color.green()) << 8) | (std::uint32_t(color.blue()) << 16);
}
