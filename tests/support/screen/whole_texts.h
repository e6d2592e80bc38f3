#pragma once

#include <QStringList>

class FlexGrid;

// What a grid shows cut, each finding naming its cell and text; empty when every heading
// and value reads whole. Two readings: every cell's text, measured in its own font by the
// grid's font metrics, against the room its column leaves beside the style's margins and
// the grid line; and the texts the grid draws as it paints, scrolled across all its
// columns over the rows of its first screen, each of which must be its cell's whole
// text ("…" marks a cut one) inside its cell, every cell in view drawing its text. A value
// that is no number (a description) may be cut when the pointer resting on it shows it
// whole; a heading, a number or a value of a column of keys (FlexGrid::colKey) never.
QStringList CutTexts(FlexGrid& grid);

class QWidget;

// What a window shows cut, each finding naming its control and text; empty when every
// text reads whole. The window's shown grids as CutTexts reads them; its labels (a
// wrapped one as tall as its lines), buttons, group box titles and line boxes, each
// text against the room its control leaves for it, measured by the control's own font.
QStringList UnfitTexts(QWidget& window);

// The columns of numbers of a grid (those whose values below the headings are mostly
// numbers) that its view, scrolled to its left edge, does not show whole: each named with
// where it stands; empty when the view shows every one. firstOnly looks at the leftmost
// such column alone.
QStringList NumbersHidden(FlexGrid& grid, bool firstOnly = false);
