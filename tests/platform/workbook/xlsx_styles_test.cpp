/*
 * Checks how a styles part turns into a list of cell formats and how character escapes in stored
 * texts are decoded. ParseXlsxStyles takes an XML stream and a bound on the number of formats, and
 * gives one CellStyle for each xf in cellXfs, in file order, with the font, fill and number format
 * it refers to filled in. When it refuses a part it returns false and puts the reason in error.
 */
#include "platform/workbook/xlsx_styles.h"

#include <QXmlStreamReader>
#include <gtest/gtest.h>

TEST(XlsxStyles, ReadsTheCellFormatsOfAStylesPart) {
    // fontId and fillId count from 0 in their lists, while numFmtId is an id: 164 is defined here,
    // and 49 and 10 are built-in formats that the part need not list.
    const QByteArray xml = R"(<?xml version="1.0"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
 <numFmts count="1"><numFmt numFmtId="164" formatCode="#,##0.000"/></numFmts>
 <fonts count="3">
  <font><sz val="11"/><color theme="1"/><name val="Calibri"/></font>
  <font><b/><i val="0"/><u/><sz val="12"/><color rgb="FFFF0000"/><name val="Arial"/></font>
  <font><b val="0"/><i/><u val="none"/><sz val="9.5"/><color indexed="12"/><name val="Times New Roman"/></font>
 </fonts>
 <fills count="3">
  <fill><patternFill patternType="none"/></fill>
  <fill><patternFill patternType="gray125"/></fill>
  <fill><patternFill patternType="solid"><fgColor rgb="FFFFFF00"/><bgColor indexed="64"/></patternFill></fill>
 </fills>
 <cellStyleXfs count="1"><xf numFmtId="3" fontId="1" fillId="2"><alignment horizontal="right"/></xf></cellStyleXfs>
 <cellXfs count="4">
  <xf numFmtId="0" fontId="0" fillId="0"/>
  <xf numFmtId="164" fontId="1" fillId="2"><alignment horizontal="centerContinuous"/><protection locked="0"/></xf>
  <xf numFmtId="49" fontId="2" fillId="1"><alignment horizontal="left"/></xf>
  <xf numFmtId="10" fontId="0" fillId="0"/>
 </cellXfs>
 <dxfs count="1"><dxf><font><b/></font><fill><patternFill><bgColor rgb="FF00FF00"/></patternFill></fill></dxf></dxfs>
</styleSheet>)";
    QList<CellStyle> styles;
    QString error;
    QXmlStreamReader x(xml);
    ASSERT_TRUE(ParseXlsxStyles(x, 100, &styles, &error)) << error.toStdString();
    ASSERT_EQ(styles.size(), 4);  // cellStyleXfs and dxfs are not cell formats

    struct Case {
        const char* numberFormat;
        const char* font;
        double size;
        bool bold, italic, underline;
        // Colours are written as alpha, red, green, blue. Zero stands for an automatic font colour
        // or for no fill.
        quint32 color, fill;
        const char* horizontal;
        // Cells are locked unless the format's protection element says otherwise.
        bool locked;
    };
    // The second format shows the lookup: numFmtId 164 gives #,##0.000, fontId 1 gives Arial 12,
    // bold and underlined but not italic because of val="0", and fillId 2 gives its fgColor, not
    // its bgColor. The third refers to the gray125 pattern, which counts as no fill.
    const Case cases[] = {
        {"General", "Calibri", 11, false, false, false, 0, 0, "", true},  // a theme colour counts as automatic
        {"#,##0.000", "Arial", 12, true, false, true, 0xFFFF0000, 0xFFFFFF00, "centerContinuous", false},
        {"@", "Times New Roman", 9.5, false, true, false, 0xFF0000FF, 0, "left", true},  // indexed 12 is blue
        {"0.00%", "Calibri", 11, false, false, false, 0, 0, "", true},
    };
    for (int i = 0; i < 4; ++i) {
        const Case& c = cases[i];
        const CellStyle& s = styles[i];
        EXPECT_EQ(s.numberFormat, QLatin1String(c.numberFormat)) << i;
        EXPECT_EQ(s.fontName, QLatin1String(c.font)) << i;
        EXPECT_EQ(s.fontSize, c.size) << i;
        EXPECT_EQ(s.bold, c.bold) << i;
        EXPECT_EQ(s.italic, c.italic) << i;
        EXPECT_EQ(s.underline, c.underline) << i;
        EXPECT_EQ(s.fontColor, c.color) << i;
        EXPECT_EQ(s.fill, c.fill) << i;
        EXPECT_EQ(s.horizontal, QLatin1String(c.horizontal)) << i;
        EXPECT_EQ(s.locked, c.locked) << i;
    }

    // This part names a font it does not hold and also ends before styleSheet is closed. The test
    // asks only for a refusal with some reason.
    QXmlStreamReader lacking(QByteArray("<styleSheet><cellXfs><xf fontId=\"3\"/></cellXfs>"));
    EXPECT_FALSE(ParseXlsxStyles(lacking, 100, &styles, &error));
    EXPECT_FALSE(error.isEmpty());
    // More cell formats than the bound: refused before they are all kept.
    QXmlStreamReader many(QByteArray("<styleSheet><cellXfs><xf/><xf/><xf/><xf/></cellXfs></styleSheet>"));
    // Four formats against a bound of 3; the message names the bound.
    EXPECT_FALSE(ParseXlsxStyles(many, 3, &styles, &error));
    EXPECT_TRUE(error.contains("more than 3")) << error.toStdString();
}

TEST(XlsxStyles, DecodesControlCharacterEscapes) {
    struct Case {
        const char* in;
        QString out;
    };
    // An escape is _x, four hex digits and a closing underscore: 0009 becomes a tab, and two in a
    // row are decoded one by one. Text that only resembles one, with other letters or cut off at
    // the end, stays as it is.
    const Case cases[] = {
        {"plain", QStringLiteral("plain")},         {"a_x0009_b", QStringLiteral("a\tb")},
        {"_x000D__x000A_", QStringLiteral("\r\n")}, {"_x00zz_", QStringLiteral("_x00zz_")},
        {"end_x00", QStringLiteral("end_x00")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeXmlEscapes(QString::fromLatin1(c.in)), c.out) << c.in;
}
