/*
 * Tells whether any outlet window still holds a slot, stopping at the first one found.
 */
#include "app/outlet_slots.h"

bool OutletSlots::anyPadsLeft() const {
    for (std::size_t i = 1; i < slots_.size(); ++i)
        if (!slots_[i].free)
            return true;
    return false;
}
