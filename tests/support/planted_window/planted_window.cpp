#include "tests/support/planted_window/planted_window.h"

// The read is not the last act: a call in the tail would leave no frame of the window's.
void PlantedWindow::load() {
    read_();
    loaded_ = true;
}
