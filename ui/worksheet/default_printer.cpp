/*
 * Answers from the source function when one is set, otherwise asks Qt anew on each call.
 */
#include "ui/worksheet/default_printer.h"

#include <QPrinterInfo>

namespace DefaultPrinter {
namespace {
std::function<bool()> g_source;
}  // namespace

bool exists() { return g_source ? g_source() : !QPrinterInfo::defaultPrinter().isNull(); }

void setSource(std::function<bool()> source) { g_source = std::move(source); }

}  // namespace DefaultPrinter
