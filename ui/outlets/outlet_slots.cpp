/*
 * Derives the slot numbers from the outlet windows open at each call, so there is no separate
 * table to keep in step; a window whose number is 0 holds no slot.
 */
#include "ui/outlets/outlet_slots.h"

#include "ui/outlets/outlet_window.h"

#include <QSet>

namespace OutletSlots {

int FindFreeOutletWindowIndex() {
    QSet<int> held;
    for (const OutletWindow* window : ChildWindow::openInstances<OutletWindow>())
        if (window->slotNumber() > 0)
            held.insert(window->slotNumber());
    // With 1, 2 and 4 held the loop stops at 3.
    int slot = 1;
    while (held.contains(slot))
        ++slot;
    return slot;
}

bool AnyPadsLeft() {
    for (const OutletWindow* window : ChildWindow::openInstances<OutletWindow>())
        if (window->slotNumber() > 0)
            return true;
    return false;
}

}  // namespace OutletSlots
