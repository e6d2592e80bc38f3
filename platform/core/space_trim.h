#pragma once

#include <QString>

// The text without the spaces at its two ends, as the stored texts have always been
// trimmed: only the space character goes; tabs and line breaks there stay (unlike
// QString::trimmed, which takes every white space).
QString trimSpaces(const QString& text);
