#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// Where "Tile" puts the child windows: a grid of cells that fills the area of the main
// window, with as many columns as makes every window fit its cell at its minimum size
// (the most even grid among those that fit). Nothing is placed outside the area; a
// window larger than any cell it could have gets the cell, as near as it allows.
QList<QRect> TileRects(const QRect& area, const QList<QSize>& minimumSizes);
