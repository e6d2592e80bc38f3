#pragma once

#include <QVariant>
#include <span>

// Writes each value into a cell under the format, with TEXT of that cell and the format
// beside it, and expects both to show the text of the same place in shown (nullptr: not
// compared).
void ExpectEachShown(const char* format, std::span<const QVariant> values, std::span<const char* const> shown);
