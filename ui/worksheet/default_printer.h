#pragma once

#include <functional>

// Whether the system names a default printer; the worksheet's print commands stay off
// without one. Tests give the answer themselves.
namespace DefaultPrinter {

bool exists();
// Tests: answer exists() with source (null asks the system again).
void setSource(std::function<bool()> source);

}  // namespace DefaultPrinter
