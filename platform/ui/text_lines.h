#pragma once

class QFontMetricsF;
class QString;

// The width of a text's widest line, each line (between line breaks) laid out on one.
double WidestLineWidth(const QFontMetricsF& metrics, const QString& text);
