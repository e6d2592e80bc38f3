#pragma once

#include <QColor>
#include <cstdint>

// Colours as the system's stored settings and layouts give them: red + 256 x green +
// 65536 x blue, or from 0x80000000 on the system colour whose index is the value less
// 0x80000000 (5 window background, 8 window text, 15 button face, ...).
QColor WinColor(std::uint32_t value);
std::uint32_t WinColorValue(const QColor& color);
