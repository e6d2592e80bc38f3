#pragma once

#include "platform/ui/win_color.h"

#include <QColor>

class FlexGrid;
class QGroupBox;
class QWidget;

// The colours, framed grids and layout the validation windows share.
namespace ValidationLooks {

// Colours as the windows' designs store them (red + 256 x green + 65536 x blue).
inline const QColor kBlack = WinColor(0x000000);
inline const QColor kWhite = WinColor(0xFFFFFF);
inline const QColor kLightGrey = WinColor(0xF0F0F0);
inline const QColor kBlue = WinColor(0xFF0000);
inline const QColor kRed = WinColor(0x0000FF);
inline const QColor kYellow = WinColor(0x00FFFF);
inline const QColor kOrange = WinColor(0x0080FF);
inline const QColor kLightYellow = WinColor(0xC0FFFF);
inline const QColor kDarkRed = WinColor(0x0000C0);
inline const QColor kDarkOrange = WinColor(0x0040C0);

// The height of a grid row (300 twips), in pixels.
constexpr int kRowHeight = 20;

// A grid with the design's name filling its frame.
FlexGrid* gridIn(QGroupBox* frame, const char* gridName);

// The window's layout: the controls' frame and the buttons' frame side by side in the
// shares given, the grid's frame below them taking the rest of the height.
void layOutAboveGrid(QWidget* window, QWidget* controls, int controlsShare, QWidget* buttons, int buttonsShare,
                     QWidget* gridFrame);

// Empties the grid for a fill under one heading row (the fill pauses the grid's painting
// around it, UpdatesPaused).
void startGridFill(FlexGrid& grid, int cols, int fixedCols);

}  // namespace ValidationLooks
