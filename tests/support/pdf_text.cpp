/*
 * Turns a PDF into rows of cells with the words printed in them, by joining the output of two
 * command-line tools page by page: one gives the words, the other the rectangles. ReadPrintedPages
 * drives it: it runs both tools, parses their XML into one list per page, groups the rectangles
 * into rows, then hands each word to a cell, to the page's title or to the strays. Words and
 * rectangles are both measured from the page's top left, so their boxes compare directly. The
 * result counts as read only when both lists have the same number of pages.
 */
#include "tests/support/pdf_text.h"

#include <QLineF>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>

namespace {

// How far a word may reach over its cell's side, in points: the reader's boxes follow
// the type's advance, not its ink.
constexpr double kOverreach = 0.5;
// Sides of two rectangles this close are one.
constexpr double kSameEdge = 0.3;

// Waits for the tool to end and takes its whole standard output. A tool that cannot start, runs
// for more than two minutes, crashes or exits with a code other than 0 gives an empty array, which
// the parsers turn into an empty list of pages.
QByteArray run(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
        return {};
    }
    return process.readAllStandardOutput();
}

struct Word {
    QRectF box;
    QString text;
};

struct Page {
    QList<Word> words;
    QList<QRectF> boxes;
};

// An attribute that is missing or no number reads as 0.
double attribute(const QXmlStreamReader& xml, const char* name) {
    return xml.attributes().value(QLatin1String(name)).toDouble();
}

// Every word of every page with its box (pdftotext -bbox).
QList<QList<Word>> readWords(const QByteArray& html, QSizeF& pageSize) {
    QList<QList<Word>> pages;
    QXmlStreamReader xml(html);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page")) {
            // Only the first page sets the size; a later page of another size does not change it.
            if (pages.isEmpty())
                pageSize = QSizeF(attribute(xml, "width"), attribute(xml, "height"));
            pages.append(QList<Word>());
        } else if (xml.name() == QLatin1String("word") && !pages.isEmpty()) {
            // The box has to be built before the text is taken: readElementText moves the reader
            // on to the end tag, which carries no attributes.
            const QRectF box(QPointF(attribute(xml, "xMin"), attribute(xml, "yMin")),
                             QPointF(attribute(xml, "xMax"), attribute(xml, "yMax")));
            // Ligatures ("ﬁ") read back as the letters they join.
            pages.last().append({box, xml.readElementText().normalized(QString::NormalizationForm_KC)});
        }
    }
    // An error drops the pages already read too, so that the first part of a broken document never
    // passes for the whole.
    return xml.hasError() ? QList<QList<Word>>() : pages;
}

// An SVG transform: x' = a x + c y + e, y' = b x + d y + f.
struct Affine {
    // The defaults are the identity, which an element without a transform keeps.
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    QPointF map(const QPointF& p) const { return {a * p.x() + c * p.y() + e, b * p.x() + d * p.y() + f}; }
    // This one, then outer.
    Affine then(const Affine& o) const {
        // Puts this map's x' and y' into the outer one's formulas. Scaling by 2 and then moving by
        // 10 gives a = 2 and e = 10; moving first and then scaling would give e = 20.
        return {o.a * a + o.c * b, o.b * a + o.d * b,       o.a * c + o.c * d,
                o.b * c + o.d * d, o.a * e + o.c * f + o.e, o.b * e + o.d * f + o.f};
    }
};

// Folds the steps of the attribute into one map. With "translate(10,20) scale(2)" the point (1, 1)
// is first scaled to (2, 2) and then moved to (12, 22). A translate with one number moves along x
// only, a scale with one number serves both axes, and a step with the wrong count of numbers stays
// the identity.
Affine transformOf(const QXmlStreamReader& xml) {
    const QString text = xml.attributes().value(QLatin1String("transform")).toString();
    Affine t;
    static const QRegularExpression part(QStringLiteral("(matrix|translate|scale)\\(([^)]*)\\)"));
    for (auto it = part.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QList<double> v;
        for (const QString& n : m.captured(2).split(QRegularExpression(QStringLiteral("[ ,]+")), Qt::SkipEmptyParts))
            v << n.toDouble();
        Affine step;
        if (m.captured(1) == QLatin1String("matrix") && v.size() == 6)
            step = {v[0], v[1], v[2], v[3], v[4], v[5]};
        else if (m.captured(1) == QLatin1String("translate") && !v.isEmpty())
            step = {1, 0, 0, 1, v[0], v.value(1)};
        else if (m.captured(1) == QLatin1String("scale") && !v.isEmpty())
            step = {v[0], 0, 0, v.size() > 1 ? v[1] : v[0], 0, 0};
        t = step.then(t);  // the later step applies first
    }
    return t;
}

// The rectangle a path outlines ("M a b L c b L c d L a d Z"), if it is one.
std::optional<QRectF> rectangleOf(const QString& d, const Affine& t) {
    // Splits the path into single command letters and numbers, so it does not matter whether
    // spaces or commas stand between them. The exponent belongs to the number: "1e-5" is one
    // token.
    static const QRegularExpression token(QStringLiteral("[MLZmlzHVCQAhvcqa]|-?[0-9.]+(?:e-?[0-9]+)?"));
    QList<QPointF> corners;
    QList<double> numbers;
    QString command;
    // Turns the numbers gathered since the last command into corners, two by two, already mapped
    // to the page. Every check below therefore measures the rectangle as it is drawn, not as it is
    // written in the path.
    auto flush = [&] {
        for (qsizetype i = 0; i + 1 < numbers.size(); i += 2)
            corners << t.map(QPointF(numbers[i], numbers[i + 1]));
        numbers.clear();
    };
    for (auto it = token.globalMatch(d); it.hasNext();) {
        const QString tok = it.next().captured();
        if (tok.front().isLetter()) {
            flush();
            // Reading stops at the first closed outline. The numbers were flushed just before, so
            // the flush after the loop adds nothing then; it serves paths that end without Z.
            if (tok == QLatin1String("Z") || tok == QLatin1String("z"))
                break;
            if (tok != QLatin1String("M") && tok != QLatin1String("L"))
                return std::nullopt;  // curves and relative steps outline no cell
            command = tok;
        } else {
            numbers << tok.toDouble();
        }
    }
    flush();
    // A path may come back to its start before it closes. That fifth corner is the first again and
    // is dropped.
    if (corners.size() == 5 && QLineF(corners.first(), corners.last()).length() < kSameEdge)
        corners.removeLast();
    if (corners.size() != 4)
        return std::nullopt;
    double left = corners.first().x(), right = left, top = corners.first().y(), bottom = top;
    for (const QPointF& p : corners) {
        left = std::min(left, p.x()), right = std::max(right, p.x());
        top = std::min(top, p.y()), bottom = std::max(bottom, p.y());
    }
    const QRectF box(QPointF(left, top), QPointF(right, bottom));
    // Each corner must lie on the left or right side and on the top or bottom side of the bounding
    // box. A diamond through (5,0), (10,5), (5,10) and (0,5) has four corners too, but its x = 5
    // is on neither side, so it is refused.
    for (const QPointF& p : corners)
        if ((std::abs(p.x() - box.left()) > kSameEdge && std::abs(p.x() - box.right()) > kSameEdge) ||
            (std::abs(p.y() - box.top()) > kSameEdge && std::abs(p.y() - box.bottom()) > kSameEdge))
            return std::nullopt;
    // Anything thinner than one point is a ruled line, not a cell.
    if (box.width() < 1 || box.height() < 1)
        return std::nullopt;
    return box;
}

// The rectangles drawn on every page (pdftocairo -svg), glyph outlines left out.
QList<QList<QRectF>> readBoxes(const QByteArray& svg) {
    QList<QList<QRectF>> pages;
    // Holds one map for each open element, with the identity at the bottom. The last is always the
    // parent's map, taken right up to the page, so an element needs only its own transform put
    // before it.
    QList<Affine> transforms{Affine()};
    int inDefinitions = 0;
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType type = xml.readNext();
        if (type == QXmlStreamReader::EndElement) {
            if (xml.name() == QLatin1String("defs"))
                --inDefinitions;
            // Every start tag pushed a map, whatever the element's name, so every end tag has to
            // take one off; otherwise later elements would be placed by the wrong parent.
            transforms.removeLast();
            continue;
        }
        if (type != QXmlStreamReader::StartElement)
            continue;
        const Affine own = transformOf(xml).then(transforms.last());
        transforms << own;
        if (xml.name() == QLatin1String("defs"))
            ++inDefinitions;
        else if (xml.name() == QLatin1String("page"))
            pages.append(QList<QRectF>());
        else if (xml.name() == QLatin1String("path") && inDefinitions == 0) {
            if (pages.isEmpty())
                pages.append(QList<QRectF>());  // a document of one page has no page elements
            if (const auto box = rectangleOf(xml.attributes().value(QLatin1String("d")).toString(), own))
                pages.last() << *box;
        }
    }
    return xml.hasError() ? QList<QList<QRectF>>() : pages;
}

bool sameEdge(double a, double b) { return std::abs(a - b) < kSameEdge; }

// The page's rectangles as rows of cells: those that share their top and bottom, each
// drawn once (a filled cell is drawn again for its border).
QList<QList<QRectF>> rowsOf(QList<QRectF> boxes) {
    // Puts the cells of a row next to each other, left to right, and rectangles drawn twice
    // directly one after the other. The grouping below looks only at its last row and last cell
    // and relies on this order.
    std::sort(boxes.begin(), boxes.end(), [](const QRectF& a, const QRectF& b) {
        return !sameEdge(a.top(), b.top())         ? a.top() < b.top()
               : !sameEdge(a.bottom(), b.bottom()) ? a.bottom() < b.bottom()
                                                   : a.left() < b.left();
    });
    QList<QList<QRectF>> rows;
    for (const QRectF& box : boxes) {
        // A box is compared with the first box of the row, not with its neighbour, so small
        // differences cannot add up along a row.
        if (rows.isEmpty() || !sameEdge(rows.last().first().top(), box.top()) ||
            !sameEdge(rows.last().first().bottom(), box.bottom()))
            rows.append(QList<QRectF>());
        // In a row just begun the empty rectangle only stands in: the test for an empty row comes
        // first, so its sides are never compared.
        const QRectF& last = rows.last().isEmpty() ? QRectF() : rows.last().last();
        if (rows.last().isEmpty() || !sameEdge(last.left(), box.left()) || !sameEdge(last.right(), box.right()))
            rows.last() << box;
    }
    return rows;
}

// The words in lines, top to bottom, each line left to right.
QList<QList<Word>> linesOf(QList<Word> words) {
    std::sort(words.begin(), words.end(),
              [](const Word& a, const Word& b) { return a.box.center().y() < b.box.center().y(); });
    QList<QList<Word>> lines;
    for (const Word& w : words) {
        // A word joins the line while its middle is within half the height of the line's first
        // word. If that word is 10 points high with its middle at 100, a word at 104 joins it and
        // one at 106 begins a new line.
        if (lines.isEmpty() || std::abs(w.box.center().y() - lines.last().first().box.center().y()) >
                                   lines.last().first().box.height() / 2)
            lines.append(QList<Word>());
        lines.last() << w;
    }
    for (QList<Word>& line : lines)
        std::sort(line.begin(), line.end(), [](const Word& a, const Word& b) { return a.box.left() < b.box.left(); });
    return lines;
}

// The words in reading order, one space between them.
QString textOf(const QList<QList<Word>>& lines) {
    QStringList texts;
    for (const QList<Word>& line : lines)
        for (const Word& w : line)
            texts << w.text;
    return texts.join(QLatin1Char(' '));
}

void fillText(PrintedCell& cell, const QList<Word>& words) {
    const QList<QList<Word>> lines = linesOf(words);
    for (const QList<Word>& line : lines)
        for (const Word& w : line)
            if (w.box.left() < cell.box.left() - kOverreach || w.box.right() > cell.box.right() + kOverreach)
                cell.cut = true;
    cell.text = textOf(lines);
    cell.lines = int(lines.size());
}

}  // namespace

PrintedPages ReadPrintedPages(const QString& path, double sideMargin, double verticalMargin) {
    PrintedPages pdf;
    const QList<QList<Word>> words =
        readWords(run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")}), pdf.pageSize);
    QList<QList<QRectF>> boxes =
        readBoxes(run(QStringLiteral("pdftocairo"), {QStringLiteral("-svg"), path, QStringLiteral("-")}));
    if (boxes.isEmpty() && words.size() == 1)
        boxes.append(QList<QRectF>());  // one page without a rectangle
    // Without a matching list of rectangles for each page, words could be set against another
    // page's cells, so the result goes back with ok still false.
    if (words.isEmpty() || words.size() != boxes.size())
        return pdf;
    pdf.pages = int(words.size());
    // A point of slack keeps a cell whose border touches the margin's edge.
    const QRectF paper = QRectF(QPointF(0, 0), pdf.pageSize)
                             .adjusted(sideMargin - 1, verticalMargin - 1, 1 - sideMargin, 1 - verticalMargin);
    // Pages count from 0 here and in every row and stray word.
    for (int p = 0; p < pdf.pages; ++p) {
        const QList<QList<QRectF>> rows = rowsOf(boxes[p]);
        // Each word to the smallest rectangle its middle lies in; one above every
        // rectangle to the page's title, and any other to none.
        QMap<std::pair<qsizetype, qsizetype>, QList<Word>> wordsOf;
        QList<Word> title;
        // Rectangles may lie inside each other, and then the smallest one holding the word's
        // middle gets it. On a page with no rectangles there is nothing to be above, so all its
        // words become strays.
        for (const Word& w : words[p]) {
            std::optional<std::pair<qsizetype, qsizetype>> best;
            double bestArea = 0;
            for (qsizetype r = 0; r < rows.size(); ++r)
                for (qsizetype c = 0; c < rows[r].size(); ++c) {
                    const QRectF& box = rows[r][c];
                    if (box.contains(w.box.center()) && (!best || box.width() * box.height() < bestArea))
                        best = {r, c}, bestArea = box.width() * box.height();
                }
            if (best)
                wordsOf[*best] << w;
            else if (!rows.isEmpty() && w.box.bottom() <= rows.first().first().top() + kOverreach)
                title << w;
            else
                pdf.strays << PrintedWord{p, w.box, w.text};
        }
        // Added for every page, even when empty, so that the index in titles is the page.
        pdf.titles << textOf(linesOf(title));
        for (qsizetype r = 0; r < rows.size(); ++r) {
            PrintedRow row{p, {}};
            for (qsizetype c = 0; c < rows[r].size(); ++c) {
                PrintedCell cell{rows[r][c], {}, 0, !paper.contains(rows[r][c])};
                fillText(cell, wordsOf.value({r, c}));
                row.cells << cell;
            }
            pdf.rows << row;
        }
    }
    // Set last, so that no early return can leave it true.
    pdf.ok = true;
    return pdf;
}

// Drops every character Unicode counts as white space, line breaks and no-break spaces included,
// not just the plain blank.
QString WithoutSpaces(const QString& text) {
    QString out;
    for (const QChar ch : text)
        if (!ch.isSpace())
            out += ch;
    return out;
}
