#pragma once

// The numbered slots of the outlet windows. Each open outlet window holds one number,
// shown in its caption and its close question, from its opening to its closing; a
// closed window's number goes to the next window that opens. The windows hold their
// numbers themselves: the table is the set of open outlet windows.
namespace OutletSlots {

// The number for a window about to open: the lowest from 1 that no open outlet window
// holds.
int FindFreeOutletWindowIndex();
// True while an outlet window holds a slot.
bool AnyPadsLeft();

}  // namespace OutletSlots
