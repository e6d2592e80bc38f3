#pragma once

#include "platform/workbook/workbook_reader.h"

#include <QList>
#include <QString>

class QXmlStreamAttributes;
class QXmlStreamReader;

// The parts of an ".xlsx" styles part the program reads: the cell formats (cellXfs) with
// their number format, font, fill, horizontal alignment and locked switch. False with
// *error set when the part is not well-formed, refers to a font or fill it lacks, or
// holds more than maxEntries cell formats, fonts, fills or number formats.
// Theme colours are read through the workbook's theme (ParseXlsxThemeColors).
bool ParseXlsxStyles(QXmlStreamReader& x, int maxEntries, QList<CellStyle>* styles, QString* error,
                     const QList<quint32>& theme = {});

// Decodes the "_xHHHH_" escapes that workbooks use for control characters in texts.
QString DecodeXmlEscapes(const QString& text);

// Reads a colour element's attributes: rgb, indexed palette, or none (0) for automatic
// and theme colours.
quint32 ParseXlsxColor(QStringView rgb, QStringView indexed);
// The same of a colour element, its theme colour (with its tint) included.
quint32 ParseXlsxColor(const QXmlStreamAttributes& a, const QList<quint32>& theme);
