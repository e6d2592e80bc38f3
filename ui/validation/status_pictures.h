#pragma once

#include <QPixmap>

// The data status window's pictures, drawn here: the three month statuses and the
// outlet statuses, for the grid's cells and the legend alike.
namespace StatusPictures {

// 1 data ready (green), 2 partially ready (yellow), anything else not ready (red).
QPixmap monthStatus(int status);
// The outlet status's picture (1, 2, 3, 5, 6, 8, 9); a null pixmap for any other.
QPixmap outletStatus(int status);

}  // namespace StatusPictures
