#pragma once

#include <QColor>
#include <QString>
#include <cstdint>

class FlexGrid;

// Writes what a grid shows as one HTML page: its colours, fonts, merged cells, column
// alignments and outline indentation, without hidden rows and columns. Replaces any file
// of that name. Throws AppError when the file cannot be written.
void ExportGridToHtml(const FlexGrid& grid, const QString& path);

// A colour as an HTML attribute value: "#RRGGBB" between double quotes.
QString ColorToHtml(std::uint32_t winColor);
QString ColorToHtml(const QColor& color);
// "&", "<" and ">" escaped; an empty text becomes "&nbsp;".
QString HtmlEscape(const QString& text);
// Digits, commas and at most one point, a leading minus allowed; blank counts as numeric.
bool IsNumericText(const QString& text);
// Replaces every occurrence of search in text; nothing when search is empty.
void ReplaceAll(QString& text, const QString& search, const QString& replacement);
