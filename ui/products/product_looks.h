#pragma once

#include <QColor>

class QGroupBox;

// The colours and sizes that mark rows of the product window's grid.
namespace ProductLooks {

inline QColor yellow() { return QColor(255, 255, 0); }  // changed
inline QColor red() { return QColor(255, 0, 0); }       // typed or new
inline QColor grey() { return QColor(128, 128, 128); }  // switched off
inline QColor blue() { return QColor(0, 0, 255); }      // a product switched on
inline QColor black() { return QColor(0, 0, 0); }
inline QColor white() { return QColor(255, 255, 255); }
inline QColor lightGrey() { return QColor(240, 240, 240); }
// The background of a stored product row (the system's inactive-border colour).
QColor productBack();

// A frame's caption in bold, in the colour given as a style sheet colour ("rgb(0, 0, 192)",
// "palette(highlight)"); its contents keep the window's font.
void boldCaption(QGroupBox* frame, const char* colour);

// The height of a row added to the grid (300 twips), in pixels.
constexpr int kRowHeight = 20;

}  // namespace ProductLooks
