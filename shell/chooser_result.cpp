/*
 * Keeps one process-wide integer, 0 until the first record(); last() does not clear it.
 */
#include "shell/chooser_result.h"

namespace ChooserResult {
namespace {
int g_last = 0;
}  // namespace

void record(int result) { g_last = result; }
int last() { return g_last; }

}  // namespace ChooserResult
