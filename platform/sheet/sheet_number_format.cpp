#include "platform/sheet/sheet_number_format.h"

#include "platform/sheet/cell_value.h"
#include "platform/sheet/sheet_date_format.h"
#include "platform/ui/number_format.h"
#include "platform/workbook/xlsx_styles.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// One piece of a section as read.
struct Token {
    enum Kind {
        Literal,      // text shown as it stands
        Digit,        // '0', '#' or '?'
        Point,        // the decimal point
        Comma,        // thousands or scaling, by where it stands
        Percent,      // shown, and the value in hundredths
        Exponent,     // "E+" or "E-": the digits after it are the exponent's
        Slash,        // between a fraction's numerator and denominator
        Denominator,  // a fixed denominator ("/8")
        Text,         // '@': the text value
        General,      // the value in general form
        Elapsed,      // "[h]", "[mm]", "[s]": all of the hours, minutes or seconds
        Unit,         // 'h', 'm' or 's' of a time, as many as written
        DateLetter,   // 'd', 'y', 'e', "AM/PM": a date section
    };
    Kind kind;
    QString text;    // a literal's text, the digit, the exponent's letter and sign, a unit letter
    int number = 0;  // a fixed denominator; a unit's width
};

struct Condition {
    enum Op { Less, LessEqual, Greater, GreaterEqual, Equal, NotEqual } op;
    double limit;
    bool holds(double v) const {
        switch (op) {
        case Less: return v < limit;
        case LessEqual: return v <= limit;
        case Greater: return v > limit;
        case GreaterEqual: return v >= limit;
        case Equal: return v == limit;
        case NotEqual: return v != limit;
        }
        return false;
    }
};

struct Section {
    enum Form { Empty, Literals, General, Number, Scientific, Fraction, Elapsed, Date };
    QList<Token> tokens;
    QString code;  // as written, for dates
    std::optional<Condition> condition;
    QColor color;
    Form form = Empty;
    bool hasText = false;
    int percents = 0;
    int scaling = 0;  // thousands the value is divided by
    bool thousands = false;
};

struct ParsedFormat {
    bool readable = true;
    bool general = false;  // the whole format is General
    QList<Section> sections;
    int numberSections = 0;
    int textSection = -1;
};

bool IsDigitPlace(QChar ch) { return ch == '0' || ch == '#' || ch == '?'; }

QColor NamedColor(const QString& name) {
    static const QHash<QString, QColor> names = {
        {QStringLiteral("black"), QColor(0, 0, 0)},       {QStringLiteral("blue"), QColor(0, 0, 255)},
        {QStringLiteral("cyan"), QColor(0, 255, 255)},    {QStringLiteral("green"), QColor(0, 255, 0)},
        {QStringLiteral("magenta"), QColor(255, 0, 255)}, {QStringLiteral("red"), QColor(255, 0, 0)},
        {QStringLiteral("white"), QColor(255, 255, 255)}, {QStringLiteral("yellow"), QColor(255, 255, 0)},
    };
    const QString lower = name.toLower();
    if (names.contains(lower))
        return names.value(lower);
    static const QRegularExpression indexed(QStringLiteral("^color(\\d{1,2})$"));
    if (const QRegularExpressionMatch m = indexed.match(lower); m.hasMatch()) {
        const int n = m.captured(1).toInt();
        // Colour 1 is the palette's ninth entry, after its eight fixed ones.
        if (n >= 1 && n <= 56)
            return QColor::fromRgba(ParseXlsxColor(QStringView(), QString::number(n + 7)));
    }
    return {};
}

std::optional<Condition> ReadCondition(const QString& inside) {
    static const QRegularExpression form(QStringLiteral("^(<=|>=|<>|<|>|=)\\s*([-+]?[0-9.]+(?:[eE][-+]?\\d+)?)$"));
    const QRegularExpressionMatch m = form.match(inside);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double limit = m.captured(2).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    const QString op = m.captured(1);
    const Condition::Op o = op == u"<"    ? Condition::Less
                            : op == u"<=" ? Condition::LessEqual
                            : op == u">"  ? Condition::Greater
                            : op == u">=" ? Condition::GreaterEqual
                            : op == u"="  ? Condition::Equal
                                          : Condition::NotEqual;
    return Condition{o, limit};
}

// Reads what stands in brackets into the section; false when it is nothing a format holds.
bool ReadBracket(const QString& inside, Section* s) {
    if (inside.isEmpty())
        return false;
    if (inside.at(0) == '<' || inside.at(0) == '>' || inside.at(0) == '=') {
        s->condition = ReadCondition(inside);
        return s->condition.has_value();
    }
    if (inside.at(0) == '$') {
        // A currency symbol and its language: the symbol is shown.
        const qsizetype dash = inside.indexOf('-');
        const QString symbol = inside.mid(1, dash < 0 ? -1 : dash - 1);
        if (!symbol.isEmpty())
            s->tokens.append({Token::Literal, symbol});
        return true;
    }
    const QChar first = inside.at(0).toLower();
    if ((first == 'h' || first == 'm' || first == 's') && inside.count(inside.at(0)) == inside.size()) {
        s->tokens.append({Token::Elapsed, QString(first), int(inside.size())});
        return true;
    }
    static const QRegularExpression numbering(QStringLiteral("^(natnum|dbnum)\\d+$"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (numbering.match(inside).hasMatch())
        return true;
    const QColor c = NamedColor(inside);
    if (!c.isValid())
        return false;
    s->color = c;
    return true;
}

// The form a section's pieces make, and what its commas and percent signs do.
void Classify(Section* s) {
    QList<Token>& t = s->tokens;
    bool date = false, elapsed = false, digits = false, exponent = false, fraction = false, general = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        switch (t[i].kind) {
        case Token::DateLetter: date = date || t[i].text.compare(QLatin1String("e"), Qt::CaseInsensitive) != 0; break;
        case Token::Unit: date = true; break;
        case Token::Elapsed: elapsed = true; break;
        case Token::Digit: digits = true; break;
        case Token::Exponent: exponent = true; break;
        case Token::Slash: fraction = fraction || (i > 0 && t[i - 1].kind == Token::Digit); break;
        case Token::Text: s->hasText = true; break;
        case Token::General: general = true; break;
        case Token::Percent: ++s->percents; break;
        default: break;
        }
    }
    // The year's 'e' makes no date of its own: beside digits alone it is a letter.
    if (!date)
        for (Token& k : t)
            if (k.kind == Token::DateLetter)
                k.kind = Token::Literal;
    if (elapsed)
        s->form = Section::Elapsed;
    else if (date)
        s->form = Section::Date;
    else if (general)
        s->form = Section::General;
    else if (fraction)
        s->form = Section::Fraction;
    else if (exponent && digits)
        s->form = Section::Scientific;
    else if (digits)
        s->form = Section::Number;
    else
        s->form = t.isEmpty() ? Section::Empty : Section::Literals;
    if (s->form < Section::Number)
        return;
    // A comma between digit places groups thousands; one after the last of the whole
    // part's places (or after the decimals) divides the value by a thousand.
    bool afterPoint = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i].kind == Token::Point || t[i].kind == Token::Exponent)
            afterPoint = true;
        if (t[i].kind != Token::Comma)
            continue;
        qsizetype next = i + 1;
        while (next < t.size() && t[next].kind == Token::Comma)
            ++next;
        qsizetype before = i - 1;
        while (before >= 0 && t[before].kind == Token::Comma)
            --before;
        const bool digitBefore = before >= 0 && (t[before].kind == Token::Digit || t[before].kind == Token::Point);
        if (!afterPoint && next < t.size() && t[next].kind == Token::Digit) {
            s->thousands = s->thousands || digitBefore;
            if (!digitBefore)
                t[i].kind = Token::Literal;
        } else if (digitBefore) {
            ++s->scaling;
        } else {
            t[i].kind = Token::Literal;
        }
    }
}

ParsedFormat Parse(const QString& f) {
    ParsedFormat p;
    if (f.isEmpty() || f.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) {
        p.general = true;
        return p;
    }
    p.sections.append(Section());
    qsizetype sectionStart = 0;
    auto fail = [&p] {
        p.readable = false;
        return p;
    };
    for (qsizetype i = 0; i < f.size(); ++i) {
        Section& s = p.sections.last();
        QList<Token>& t = s.tokens;
        const QChar ch = f.at(i);
        const QChar lower = ch.toLower();
        if (ch == ';') {
            s.code = f.mid(sectionStart, i - sectionStart);
            sectionStart = i + 1;
            if (p.sections.size() == 4)
                return fail();
            p.sections.append(Section());
        } else if (ch == '"') {
            const qsizetype end = f.indexOf('"', i + 1);
            if (end < 0)
                return fail();
            t.append({Token::Literal, f.mid(i + 1, end - i - 1)});
            i = end;
        } else if (ch == '\\') {
            if (++i == f.size())
                return fail();
            t.append({Token::Literal, QString(f.at(i))});
        } else if (ch == '_') {
            t.append({Token::Literal, QStringLiteral(" ")});  // a space as wide as the next character
            ++i;
        } else if (ch == '*') {
            ++i;  // a fill to the cell's width: nothing in a text
        } else if (ch == '[') {
            const qsizetype end = f.indexOf(']', i);
            if (end < 0 || !ReadBracket(f.mid(i + 1, end - i - 1), &s))
                return fail();
            i = end;
        } else if (IsDigitPlace(ch)) {
            t.append({Token::Digit, QString(ch)});
        } else if (ch == '.') {
            t.append({Token::Point, QStringLiteral(".")});
        } else if (ch == ',') {
            t.append({Token::Comma, QStringLiteral(",")});
        } else if (ch == '%') {
            t.append({Token::Percent, QStringLiteral("%")});
        } else if (lower == 'e' && i + 1 < f.size() && (f.at(i + 1) == '+' || f.at(i + 1) == '-')) {
            t.append({Token::Exponent, f.mid(i, 2)});
            ++i;
        } else if (ch == '/') {
            qsizetype end = i + 1;
            while (end < f.size() && f.at(end).isDigit())
                ++end;
            const QString fixed = f.mid(i + 1, end - i - 1);
            t.append({Token::Slash, QStringLiteral("/")});
            if (!fixed.isEmpty() && fixed.at(0) != '0' && fixed.size() <= 4) {
                t.append({Token::Denominator, fixed, fixed.toInt()});
                i = end - 1;
            }
        } else if (ch == '@') {
            t.append({Token::Text, QString()});
        } else if (lower == 'g' && f.mid(i, 7).compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) {
            t.append({Token::General, QString()});
            i += 6;
        } else if (lower == 'h' || lower == 'm' || lower == 's') {
            qsizetype end = i;
            while (end < f.size() && f.at(end).toLower() == lower)
                ++end;
            t.append({Token::Unit, QString(lower), int(end - i)});
            i = end - 1;
        } else if (lower == 'd' || lower == 'y' || lower == 'e') {
            t.append({Token::DateLetter, QString(ch)});
        } else if (f.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0 ||
                   f.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
            const int n = f.at(i + 1) == '/' ? 3 : 5;
            t.append({Token::DateLetter, f.mid(i, n)});
            i += n - 1;
        } else {
            t.append({Token::Literal, QString(ch)});
        }
    }
    p.sections.last().code = f.mid(sectionStart);
    for (Section& s : p.sections)
        Classify(&s);
    const qsizetype n = p.sections.size();
    if (n == 4 || p.sections.last().hasText)
        p.textSection = int(n - 1);
    p.numberSections = int(p.textSection >= 0 ? n - 1 : n);
    return p;
}

// The format read once, kept for the thread's later calls.
std::shared_ptr<const ParsedFormat> Parsed(const QString& format) {
    thread_local QHash<QString, std::shared_ptr<const ParsedFormat>> cache;
    if (const auto found = cache.constFind(format); found != cache.constEnd())
        return found.value();
    if (cache.size() > 4096)
        cache.clear();  // formats made by formulas may be many
    auto parsed = std::make_shared<const ParsedFormat>(Parse(format));
    cache.insert(format, parsed);
    return parsed;
}

// The decimal digits of a number not below 0, rounded half away from zero at so many
// decimals, from the 15 significant digits a number holds: its whole part without leading
// zeros ("" for 0) and exactly `decimals` digits after the point.
struct Digits {
    QString whole;
    QString fraction;
    bool zero() const {
        for (const QChar c : whole + fraction)
            if (c != '0')
                return false;
        return true;
    }
};

Digits RoundedDigits(double v, int decimals) {
    if (!std::isfinite(v))
        return {};
    char text[40];
    std::snprintf(text, sizeof text, "%.14e", v);  // d.dddddddddddddde+x
    QByteArray digits = QByteArray(text, 1) + QByteArray(text + 2, 14);
    int exponent = v == 0 ? 0 : std::atoi(text + 17);  // the power of the first digit
    // Keep the digits down to 10^-decimals.
    const int keep = exponent + 1 + decimals;
    if (keep < 0) {
        digits = "0";
    } else if (keep < digits.size()) {
        const bool up = digits.at(keep) >= '5';
        digits.truncate(keep);
        if (up) {
            int i = keep - 1;
            for (; i >= 0 && digits.at(i) == '9'; --i)
                digits[i] = '0';
            if (i >= 0) {
                digits[i] = char(digits.at(i) + 1);
            } else {
                digits.prepend('1');
                ++exponent;
            }
        }
        if (digits.isEmpty())
            digits = "0";
    }
    auto digit = [&](int power) {
        const int i = exponent - power;
        return i >= 0 && i < digits.size() ? QChar::fromLatin1(digits.at(i)) : QChar('0');
    };
    Digits out;
    for (int power = exponent; power >= 0; --power)
        out.whole += digit(power);
    while (out.whole.startsWith('0'))
        out.whole.remove(0, 1);
    for (int power = -1; power >= -decimals; --power)
        out.fraction += digit(power);
    return out;
}

// v times 10 to a power, in two steps so that neither factor leaves the range of a number.
double Shifted(double v, int power) { return v * std::pow(10.0, power / 2) * std::pow(10.0, power - power / 2); }

// The digits of a whole number in places written left to right ('0' pads with zeros,
// '?' with spaces, '#' with nothing), the first place taking all the digits beyond the
// others; commas between thousands when asked. One text for each place.
QStringList WholePlaces(const QString& digits, const QStringList& places, bool thousands) {
    QStringList out(places.size());
    qsizetype left = digits.size();
    int count = 0;  // digits written, from the right
    for (qsizetype p = places.size() - 1; p >= 0; --p) {
        QString reversed;
        auto put = [&](QChar c) {
            if (thousands && c != ' ' && count > 0 && count % 3 == 0)
                reversed += ',';
            reversed += c;
            if (c != ' ')
                ++count;
        };
        const qsizetype take = p == 0 ? left : std::min<qsizetype>(left, 1);
        for (qsizetype k = 0; k < take; ++k)
            put(digits.at(--left));
        if (take == 0) {
            const QChar place = places.at(p).at(0);
            if (place == '0')
                put('0');
            else if (place == '?')
                put(' ');
        }
        std::reverse(reversed.begin(), reversed.end());
        out[p] = reversed;
    }
    return out;
}

// Decimal digits in their places: trailing zeros become nothing under '#' and spaces
// under '?'.
QStringList DecimalPlaces(const QString& digits, const QStringList& places) {
    QStringList out(places.size());
    bool trailing = true;
    for (qsizetype p = places.size() - 1; p >= 0; --p) {
        const QChar place = places.at(p).at(0);
        const QChar d = p < digits.size() ? digits.at(p) : QChar('0');
        if (trailing && d == '0' && place != '0') {
            out[p] = place == '?' ? QStringLiteral(" ") : QString();
        } else {
            trailing = false;
            out[p] = QString(d);
        }
    }
    return out;
}

// Writes a section of digits (with an exponent or not) for a number not below 0;
// `nonZero` tells whether any digit shown is not 0.
QString NumberText(const Section& s, double v, bool* nonZero) {
    const QList<Token>& t = s.tokens;
    QStringList whole, decimals, exponentPlaces;
    int stage = 0;  // 0 whole part, 1 decimals, 2 exponent
    bool engineering = false;
    for (const Token& k : t) {
        if (k.kind == Token::Point && stage == 0)
            stage = 1;
        else if (k.kind == Token::Exponent)
            stage = 2;
        else if (k.kind == Token::Digit)
            (stage == 0 ? whole : stage == 1 ? decimals : exponentPlaces).append(k.text);
    }
    int exponent = 0;
    Digits d;
    if (s.form == Section::Scientific) {
        const int places = int(std::max<qsizetype>(whole.size(), 1));
        engineering = places > 1 && whole.contains(QStringLiteral("#"));
        const int step = engineering ? places : 1;
        if (v != 0) {
            int magnitude = int(std::floor(std::log10(v)));
            if (std::pow(10.0, magnitude + 1) <= v)
                ++magnitude;
            else if (std::pow(10.0, magnitude) > v)
                --magnitude;
            exponent = engineering ? int(std::floor(double(magnitude) / step)) * step : magnitude - (places - 1);
        }
        d = RoundedDigits(Shifted(v, -exponent), int(decimals.size()));
        if (v != 0 && d.whole.size() > (engineering ? step : places)) {
            exponent += step;
            d = RoundedDigits(Shifted(v, -exponent), int(decimals.size()));
        }
    } else {
        d = RoundedDigits(v, int(decimals.size()));
    }
    *nonZero = !d.zero();
    const QStringList wholeOut = WholePlaces(d.whole, whole, s.thousands);
    const QStringList decimalOut = DecimalPlaces(d.fraction, decimals);
    const QString exponentDigits = QString::number(std::abs(exponent));
    const QStringList exponentOut = WholePlaces(exponentDigits, exponentPlaces, false);
    const bool noDecimals = !decimals.isEmpty() && decimalOut.join(QString()).isEmpty();

    QString out;
    stage = 0;
    qsizetype w = 0, dec = 0, e = 0;
    for (const Token& k : t) {
        switch (k.kind) {
        case Token::Digit:
            out += stage == 0 ? wholeOut.at(w++) : stage == 1 ? decimalOut.at(dec++) : exponentOut.at(e++);
            break;
        case Token::Point:
            if (stage == 0) {
                stage = 1;
                if (!noDecimals)
                    out += '.';
            } else {
                out += '.';
            }
            break;
        case Token::Exponent:
            stage = 2;
            out += k.text.at(0);
            if (exponent < 0)
                out += '-';
            else if (k.text.at(1) == '+')
                out += '+';
            break;
        case Token::Comma: break;  // grouping is in the digits; scaling shows nothing
        case Token::Literal:
        case Token::Percent:
        case Token::Slash:
        case Token::Denominator: out += k.text; break;
        default: break;
        }
    }
    return out;
}

// The numerator of `part` over the denominator up to `largest` nearest to it, the
// smallest such denominator among equals.
void NearestFraction(double part, int largest, qint64* numerator, qint64* denominator) {
    double best = 2;
    for (int den = 1; den <= largest; ++den) {
        const double num = std::round(part * den);
        const double miss = std::fabs(part - num / den);
        if (miss < best - 1e-12) {
            best = miss;
            *numerator = qint64(num);
            *denominator = den;
            if (miss == 0)
                break;
        }
    }
}

// A fraction section ("# ?/?", "?/8") for a number not below 0.
QString FractionText(const Section& s, double v, bool* nonZero) {
    const QList<Token>& t = s.tokens;
    qsizetype slash = 1;
    while (t[slash].kind != Token::Slash || t[slash - 1].kind != Token::Digit)
        ++slash;
    // The numerator is the run of digit places just before the slash; any places before
    // it are the whole part.
    qsizetype numStart = slash;
    while (numStart > 0 && t[numStart - 1].kind == Token::Digit)
        --numStart;
    qsizetype wholeEnd = -1;  // past the whole part's last place
    for (qsizetype i = 0; i < numStart; ++i)
        if (t[i].kind == Token::Digit)
            wholeEnd = i + 1;
    QStringList wholePlaces, numPlaces, denPlaces;
    for (qsizetype i = 0; i < numStart; ++i)
        if (t[i].kind == Token::Digit)
            wholePlaces << t[i].text;
    for (qsizetype i = numStart; i < slash; ++i)
        numPlaces << t[i].text;
    qsizetype denEnd = slash + 1;
    int fixed = 0;
    if (denEnd < t.size() && t[denEnd].kind == Token::Denominator)
        fixed = t[denEnd++].number;
    else
        while (denEnd < t.size() && t[denEnd].kind == Token::Digit)
            denPlaces << t[denEnd++].text;

    const bool hasWhole = wholeEnd >= 0;
    double whole = hasWhole ? std::floor(v) : 0;
    const double part = v - whole;
    qint64 num = 0, den = 1;
    if (fixed > 0) {
        num = qint64(std::round(part * fixed));
        den = fixed;
    } else {
        const int digits = int(std::clamp<qsizetype>(denPlaces.size(), 1, 4));
        NearestFraction(part, int(std::pow(10, digits)) - 1, &num, &den);
    }
    if (hasWhole && num == den) {
        whole += 1;
        num = 0;
    }
    *nonZero = whole != 0 || num != 0;
    QString wholeDigits = hasWhole ? RoundedDigits(whole, 0).whole : QString();
    if (hasWhole && wholeDigits.isEmpty() && num == 0)
        wholeDigits = QStringLiteral("0");  // a zero shows its 0 even under '#'
    const QStringList wholeOut = WholePlaces(wholeDigits, wholePlaces, s.thousands);
    const QStringList numOut = WholePlaces(QString::number(num), numPlaces, false);
    QString denText = QString::number(den);
    if (!fixed)
        for (qsizetype i = denText.size(); i < denPlaces.size(); ++i)
            if (denPlaces.at(i) == u"?")
                denText += ' ';

    QString out;
    qsizetype w = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const Token& k = t[i];
        if (i >= wholeEnd && i < denEnd && hasWhole && num == 0) {
            // No fraction: blanks as wide as its places, from after the whole part.
            if (k.kind == Token::Literal)
                out += QString(k.text.size(), ' ');
            else if (k.kind == Token::Digit || k.kind == Token::Slash)
                out += ' ';
            continue;
        }
        if (i == slash) {
            out += '/' + denText;
            i = denEnd - 1;
        } else if (i >= numStart && i < slash) {
            if (i == numStart)
                out += numOut.join(QString());
        } else if (k.kind == Token::Digit) {
            if (i < numStart)
                out += wholeOut.at(w++);  // places after the fraction show nothing
        } else if (k.kind == Token::Literal || k.kind == Token::Percent) {
            out += k.text;
        }
    }
    return out;
}

// Elapsed hours, minutes or seconds ("[h]:mm:ss", "[mm]:ss", "[s]") of a day count not
// below 0.
QString ElapsedText(const Section& s, double v, bool* nonZero) {
    const QList<Token>& t = s.tokens;
    QChar largest;
    int fractionDigits = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i].kind == Token::Elapsed && largest.isNull())
            largest = t[i].text.at(0);
        if (t[i].kind == Token::Point && i > 0 && (t[i - 1].kind == Token::Unit || t[i - 1].kind == Token::Elapsed) &&
            t[i - 1].text == u"s")
            for (qsizetype j = i + 1; j < t.size() && t[j].kind == Token::Digit && fractionDigits < 3; ++j)
                ++fractionDigits;
    }
    const double ticks = std::pow(10.0, fractionDigits);
    const double count = std::round(v * 86400 * ticks);
    const qint64 total = qint64(count);
    const qint64 seconds = total / qint64(ticks);
    const qint64 fraction = total % qint64(ticks);
    *nonZero = total != 0;
    auto of = [&](QChar unit, bool all) -> qint64 {
        if (unit == 'h')
            return seconds / 3600;
        if (unit == 'm')
            return all ? seconds / 60 : seconds / 60 % 60;
        return all ? seconds : seconds % 60;
    };
    auto padded = [](qint64 n, int width) { return QString::number(n).rightJustified(width, '0'); };
    QString out;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const Token& k = t[i];
        switch (k.kind) {
        case Token::Elapsed: out += padded(of(k.text.at(0), true), k.number); break;
        case Token::Unit: {
            const QChar unit = k.text.at(0);
            const bool all = unit == 'h' || (unit == 'm' && largest == 's');
            out += padded(of(unit, all), std::min(k.number, 2));
            break;
        }
        case Token::Point:
            if (fractionDigits > 0) {
                out += '.' + padded(fraction, fractionDigits);
                while (i + 1 < t.size() && t[i + 1].kind == Token::Digit)
                    ++i;
            } else {
                out += '.';
            }
            break;
        case Token::Literal:
        case Token::Percent:
        case Token::DateLetter: out += k.text; break;
        default: break;
        }
    }
    return out;
}

// The section that shows a number: by its condition, or by sign and the sections there are;
// -1 when none does.
int SectionOf(const ParsedFormat& p, double v) {
    const int n = p.numberSections;
    auto holds = [&](int i, bool byDefault) {
        const Section& s = p.sections.at(i);
        return s.condition ? s.condition->holds(v) : byDefault;
    };
    if (n <= 1)
        return n - 1;
    if (holds(0, n == 2 ? v >= 0 : v > 0))
        return 0;
    if (n == 2)
        return holds(1, true) ? 1 : -1;
    return holds(1, v < 0) ? 1 : 2;
}

ShownValue NumberShown(const ParsedFormat& p, double value) {
    const int index = SectionOf(p, value);
    if (index < 0)
        return {GeneralNumberText(value), {}};
    const Section& s = p.sections.at(index);
    // Only the first section shows the sign of its own accord, and not when its condition
    // asks for numbers below 0: that section writes the sign it wants.
    const bool belowZeroSection = s.condition && s.condition->limit == 0 &&
                                  (s.condition->op == Condition::Less || s.condition->op == Condition::LessEqual);
    const bool signed_ = value < 0 && index == 0 && !belowZeroSection;
    const double v = std::fabs(value) * std::pow(100.0, s.percents) / std::pow(1000.0, s.scaling);
    // Counts of seconds, numerators and denominators stay within whole numbers of 64 bits.
    if (!std::isfinite(v) || (v >= 1e8 && s.form == Section::Elapsed) || (v >= 1e11 && s.form == Section::Fraction))
        return {GeneralNumberText(value), {}};
    bool nonZero = false;
    QString text;
    switch (s.form) {
    case Section::Empty: return {QString(), s.color};
    case Section::Literals:
        for (const Token& k : s.tokens)
            text += k.text;
        return {text, s.color};
    case Section::Date: return {DateTimeText(index == 0 ? value : v, s.code), s.color};
    case Section::General:
        for (const Token& k : s.tokens)
            text += k.kind == Token::General ? GeneralNumberText(v) : k.text;
        nonZero = v != 0;
        break;
    case Section::Number:
    case Section::Scientific: text = NumberText(s, v, &nonZero); break;
    case Section::Fraction: text = FractionText(s, v, &nonZero); break;
    case Section::Elapsed: text = ElapsedText(s, v, &nonZero); break;
    }
    return {signed_ && nonZero ? '-' + text : text, s.color};
}

ShownValue TextShown(const ParsedFormat& p, const QString& value) {
    if (p.textSection < 0)
        return {value, {}};
    const Section& s = p.sections.at(p.textSection);
    QString text;
    for (const Token& k : s.tokens)
        text += k.kind == Token::Text                                  ? value
                : k.kind == Token::Literal || k.kind == Token::Percent ? k.text
                                                                       : QString();
    return {text, s.color};
}

}  // namespace

std::optional<ShownValue> FormatValue(const QVariant& value, const QString& numberFormat) {
    const std::shared_ptr<const ParsedFormat> p = Parsed(numberFormat);
    if (!p->readable)
        return std::nullopt;
    if (!value.isValid())
        return ShownValue();
    if (value.typeId() == QMetaType::Bool)
        return ShownValue{value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), {}};
    if (IsErrorValue(value))
        return ShownValue{value.value<CellError>().text, {}};
    if (!IsNumberValue(value))
        return p->general ? ShownValue{value.toString(), {}} : TextShown(*p, value.toString());
    if (p->general)
        return ShownValue{GeneralNumberText(value.toDouble()), {}};
    return NumberShown(*p, value.toDouble());
}

bool IsReadableNumberFormat(const QString& numberFormat) { return Parsed(numberFormat)->readable; }

QString DisplayText(const QVariant& value, const QString& numberFormat) {
    if (const std::optional<ShownValue> shown = FormatValue(value, numberFormat))
        return shown->text;
    return FormatValue(value, QString())->text;
}

QColor DisplayColor(const QVariant& value, const QString& numberFormat) {
    const std::optional<ShownValue> shown = FormatValue(value, numberFormat);
    return shown ? shown->color : QColor();
}
