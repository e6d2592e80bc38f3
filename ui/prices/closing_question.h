#pragma once

#include <QString>
#include <functional>

// The question a price window asks before unsaved edits would go, with Yes, No and
// Cancel: true when closing may go on (No, or Yes and save stored everything); Cancel, or
// a save that failed, keeps the window with its edits.
bool MayCloseAfterAsking(const QString& question, const std::function<bool()>& save);
