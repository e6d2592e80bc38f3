#include "platform/sheet/sheet_date_format.h"

#include "platform/sheet/date_origin.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {

// One piece of a date or time section.
struct Piece {
    enum Kind { Text, Year, Month, Minute, Day, Hour, Second, Fraction, Marker };
    Kind kind;
    int width = 0;  // letters written; a fraction's digits; a marker's 5 ("AM/PM") or 1 ("A/P")
    QString text;   // a text piece's
};

// The run of one letter (either case) from i.
qsizetype RunOf(const QString& code, qsizetype i) {
    const QChar letter = code.at(i).toLower();
    qsizetype end = i;
    while (end < code.size() && code.at(end).toLower() == letter)
        ++end;
    return end - i;
}

QList<Piece> Pieces(const QString& code) {
    QList<Piece> pieces;
    auto text = [&pieces](const QString& t) {
        if (!pieces.isEmpty() && pieces.last().kind == Piece::Text)
            pieces.last().text += t;
        else
            pieces.append({Piece::Text, 0, t});
    };
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar ch = code.at(i);
        const QChar lower = ch.toLower();
        if (ch == '"') {
            const qsizetype end = code.indexOf('"', i + 1);
            text(code.mid(i + 1, end < 0 ? -1 : end - i - 1));
            i = end < 0 ? code.size() : end;
        } else if (ch == '\\' && i + 1 < code.size()) {
            text(code.mid(++i, 1));
        } else if (ch == '_' && i + 1 < code.size()) {
            text(QStringLiteral(" "));  // a space as wide as the next character
            ++i;
        } else if (ch == '*') {
            ++i;  // a fill to the cell's width: nothing in a text
        } else if (ch == '[') {
            // Only a currency shows; a colour, a condition or a language ("[$-F800]") does not.
            const qsizetype end = code.indexOf(']', i);
            const QString inside = code.mid(i + 1, end < 0 ? -1 : end - i - 1);
            if (const qsizetype dash = inside.indexOf('-'); inside.startsWith('$'))
                text(inside.mid(1, dash < 0 ? -1 : dash - 1));
            i = end < 0 ? code.size() : end;
        } else if (code.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            pieces.append({Piece::Marker, 5, {}});
            i += 4;
        } else if (code.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
            pieces.append({Piece::Marker, 1, {}});
            i += 2;
        } else if (lower == 'y' || lower == 'e' || lower == 'm' || lower == 'd' || lower == 'h' || lower == 's') {
            const qsizetype n = RunOf(code, i);
            const Piece::Kind kind = lower == 'm'   ? Piece::Month
                                     : lower == 'd' ? Piece::Day
                                     : lower == 'h' ? Piece::Hour
                                     : lower == 's' ? Piece::Second
                                                    : Piece::Year;
            pieces.append({kind, lower == 'e' ? 4 : int(n), {}});
            i += n - 1;
        } else if (ch == '.' && !pieces.isEmpty() && pieces.last().kind == Piece::Second && i + 1 < code.size() &&
                   code.at(i + 1) == '0') {
            // Tenths, hundredths or thousandths of the second, as many as there are zeros.
            qsizetype zeros = 0;
            while (i + 1 + zeros < code.size() && code.at(i + 1 + zeros) == '0' && zeros < 3)
                ++zeros;
            pieces.append({Piece::Fraction, int(zeros), {}});
            i += zeros;
        } else {
            text(QString(ch));
        }
    }
    // "m" and "mm" right after hours or right before seconds, texts between, are minutes.
    auto neighbour = [&pieces](qsizetype i, int step) {
        for (i += step; i >= 0 && i < pieces.size(); i += step)
            if (pieces.at(i).kind != Piece::Text)
                return pieces.at(i).kind;
        return Piece::Text;
    };
    for (qsizetype i = 0; i < pieces.size(); ++i)
        if (pieces.at(i).kind == Piece::Month && pieces.at(i).width <= 2 &&
            (neighbour(i, -1) == Piece::Hour || neighbour(i, 1) == Piece::Second))
            pieces[i].kind = Piece::Minute;
    return pieces;
}

// The day and the time of day a format shows.
struct Moment {
    qint64 day = 0;       // since the serial day 0
    qint64 seconds = 0;   // whole seconds of the day
    qint64 fraction = 0;  // of the second, in the shown digits
};

double RoundTo(double v, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(v * scale) / scale;
}

// A time shown with its date rolls over into the next day where it rounds to it; a time
// alone, or a date alone, does not.
Moment MomentOf(double serial, int digits, bool rolls) {
    Moment m;
    const double day = std::floor(serial);
    m.day = qint64(day);
    // The binary noise of the day's fraction is rounded away, to as many decimals as the
    // serial's whole digits leave of its own.
    const double size = std::fabs(serial);
    const int decimals = size < 1 ? 9 : std::clamp(10 - int(std::ceil(std::log10(size))), 2, 9);
    double seconds = RoundTo((serial - day) * 86400, decimals);
    if (rolls && RoundTo(seconds, digits) >= 86400) {
        ++m.day;  // a time at the end of a day shows as the next one's start
        seconds = 0;
    } else if (seconds >= 86400) {
        seconds = 86400 - 1e-9;
    }
    m.seconds = qint64(std::floor(seconds));
    const double scale = std::pow(10.0, digits);
    const double rest = (seconds - double(m.seconds)) * scale;
    // The fraction rounds within its second, and is cut where it would round up to the next.
    m.fraction = qint64(std::round(rest));
    if (m.fraction >= qint64(scale))
        m.fraction = std::min(qint64(rest), qint64(scale) - 1);
    return m;
}

QString Padded(qint64 n, int width) { return QString::number(n).rightJustified(width, '0'); }

}  // namespace

QString DateTimeText(double serial, const QString& code) {
    const QList<Piece> pieces = Pieces(code);
    int digits = 0;
    bool withDate = false, withTime = false, twelveHours = false;
    for (const Piece& p : pieces) {
        digits = p.kind == Piece::Fraction ? p.width : digits;
        withDate = withDate || p.kind == Piece::Year || p.kind == Piece::Month || p.kind == Piece::Day;
        withTime = withTime || p.kind == Piece::Hour || p.kind == Piece::Minute || p.kind == Piece::Second;
        twelveHours = twelveHours || p.kind == Piece::Marker;
    }
    const Moment m = MomentOf(serial, digits, withDate && withTime);
    const QDate date = SerialDayZero().addDays(m.day);
    const QLocale english = QLocale::c();
    const int hour = int(m.seconds / 3600);
    QString out;
    for (const Piece& p : pieces) {
        switch (p.kind) {
        case Piece::Text: out += p.text; break;
        case Piece::Year: out += p.width <= 2 ? Padded(date.year() % 100, 2) : Padded(date.year(), 4); break;
        case Piece::Month:
            out += p.width <= 2   ? Padded(date.month(), p.width)
                   : p.width == 3 ? english.monthName(date.month(), QLocale::ShortFormat)
                   : p.width == 4 ? english.monthName(date.month())
                                  : english.monthName(date.month()).left(1);
            break;
        case Piece::Day:
            out += p.width <= 2   ? Padded(date.day(), p.width)
                   : p.width == 3 ? english.dayName(date.dayOfWeek(), QLocale::ShortFormat)
                                  : english.dayName(date.dayOfWeek());
            break;
        case Piece::Hour: {
            const int shown = twelveHours ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
            out += Padded(shown, std::min(p.width, 2));
            break;
        }
        case Piece::Minute: out += Padded(m.seconds / 60 % 60, std::min(p.width, 2)); break;
        case Piece::Second: out += Padded(m.seconds % 60, std::min(p.width, 2)); break;
        case Piece::Fraction: out += '.' + Padded(m.fraction, p.width); break;
        case Piece::Marker:
            // The one-letter marker in small letters, whichever case it is written in.
            out += p.width == 5 ? (hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"))
                                : (hour < 12 ? QStringLiteral("a") : QStringLiteral("p"));
            break;
        }
    }
    return out;
}
