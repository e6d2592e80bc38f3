#pragma once

#include <QList>

class QXmlStreamReader;

// The colours of a workbook's theme in the order cell styles number them (light 1,
// dark 1, light 2, dark 2, accents 1 to 6, link, followed link), as 0xFFRRGGBB; empty
// when the part names none.
QList<quint32> ParseXlsxThemeColors(QXmlStreamReader& x);

// A theme colour lightened (tint above 0) or darkened (below) as cell styles ask.
quint32 TintedColor(quint32 argb, double tint);
