#include "tests/support/pdf_text.h"

#include <QProcess>
#include <QRegularExpression>
#include <cmath>

namespace {

QString run(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

PdfText ReadPdfText(const QString& path, double sideMargin, double verticalMargin) {
    PdfText pdf;
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"))
                                             .match(run(QStringLiteral("pdfinfo"), {path}));
    if (!size.hasMatch())
        return pdf;
    pdf.pageSize = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    // The reader's crop area is in whole points; a point of slack keeps a glyph that
    // touches the margin's edge.
    const int x = std::max(0, int(std::floor(sideMargin)) - 1), y = std::max(0, int(std::floor(verticalMargin)) - 1);
    const int w = int(std::ceil(pdf.pageSize.width())) - 2 * x, h = int(std::ceil(pdf.pageSize.height())) - 2 * y;
    const QString text = run(QStringLiteral("pdftotext"),
                             {QStringLiteral("-layout"), QStringLiteral("-x"), QString::number(x), QStringLiteral("-y"),
                              QString::number(y), QStringLiteral("-W"), QString::number(w), QStringLiteral("-H"),
                              QString::number(h), path, QStringLiteral("-")});
    if (text.isEmpty())
        return pdf;
    // Ligatures ("ﬁ") read back as the letters they join.
    pdf.pages = text.normalized(QString::NormalizationForm_KC).split(QLatin1Char('\f'));
    if (!pdf.pages.isEmpty() && pdf.pages.last().trimmed().isEmpty())
        pdf.pages.removeLast();
    pdf.ok = true;
    return pdf;
}

QStringList PdfLines(const PdfText& pdf) {
    QStringList lines;
    for (const QString& page : pdf.pages)
        for (const QString& line : page.split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty())
                lines << line;
    return lines;
}

QString WithoutSpaces(const QString& text) {
    QString out;
    for (const QChar ch : text)
        if (!ch.isSpace())
            out += ch;
    return out;
}

bool HasWholeText(const QString& line, const QString& text) {
    const QString wanted = WithoutSpaces(text);
    if (wanted.isEmpty())
        return true;
    for (qsizetype at = line.indexOf(wanted.front()); at >= 0; at = line.indexOf(wanted.front(), at + 1)) {
        if (at > 0 && !line.at(at - 1).isSpace())
            continue;
        qsizetype i = at, k = 0;
        while (k < wanted.size() && i < line.size()) {
            if (line.at(i) == wanted.at(k))
                ++i, ++k;
            else if (k > 0 && line.at(i) == QLatin1Char(' ') && i + 1 < line.size() &&
                     line.at(i + 1) != QLatin1Char(' '))
                ++i;  // one space of the reader's
            else
                break;
        }
        if (k == wanted.size() && (i == line.size() || line.at(i).isSpace()))
            return true;
    }
    return false;
}
