#pragma once

// The result that the small modal choosers hand back last (gSelectMode): the date
// setter's 1 (OK) or 0, the year chooser's year or 0, the variety chooser's 8 ("...") or
// 0, the default weight date's 1 or 0. The data status indicator leaves kPeriodChosen
// in it after its own Refresh and Change and does not ask for the period while it stays
// there, that is until another chooser records its result.
namespace ChooserResult {

constexpr int kPeriodChosen = 9;

void record(int result);
int last();

}  // namespace ChooserResult
