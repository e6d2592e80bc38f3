#include "platform/ui/grid_print_fit.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace GridPrintFit {
namespace {

double sum(const QList<double>& w) { return std::accumulate(w.begin(), w.end(), 0.0); }

double need(const Column& c, double scale, const Rules& rules, bool wrappedHeading) {
    return scale * (std::max(c.text, wrappedHeading ? c.headingWrapped : c.heading) + 2 * rules.padding);
}

double wrapMinimum(const Column& c, double scale, const Rules& rules) {
    const double narrowest = std::max({c.longestWord, c.headingWrapped, std::min(c.text, rules.wrapMinimum)});
    return scale * (narrowest + 2 * rules.padding);
}

// The room a page leaves over goes to the columns that print narrower than their share
// of the grid's width, in proportion to what they lack.
void spread(QList<double>& widths, const QList<int>& band, const QList<Column>& columns, double room) {
    double spare = room - sum(widths);
    double hints = 0;
    for (int c : band)
        hints += columns[c].hint;
    if (spare <= 0 || hints <= 0)
        return;
    QList<double> lack(band.size(), 0);
    for (int i = 0; i < band.size(); ++i)
        lack[i] = std::max(0.0, room * columns[band[i]].hint / hints - widths[i]);
    const double lacking = sum(lack);
    if (lacking <= 0)
        return;
    const double share = std::min(1.0, spare / lacking);
    for (int i = 0; i < band.size(); ++i)
        widths[i] += lack[i] * share;
}

// The widths of the band's columns side by side in the room, or none when they do not
// fit: headings on one line, else on two, else the wrap column narrowed.
std::optional<QList<double>> fitBand(const QList<int>& band, const QList<Column>& columns, int wrap, double scale,
                                     double room, const Rules& rules, bool allowWrapping = true) {
    for (bool wrappedHeadings : {false, true}) {
        QList<double> widths;
        for (int c : band)
            widths << need(columns[c], scale, rules, wrappedHeadings);
        if (sum(widths) <= room) {
            spread(widths, band, columns, room);
            return widths;
        }
    }
    const qsizetype at = band.indexOf(wrap);
    if (!allowWrapping || at < 0)
        return std::nullopt;
    QList<double> widths;
    for (int c : band)
        widths << need(columns[c], scale, rules, true);
    const double left = room - (sum(widths) - widths[at]);
    if (left < wrapMinimum(columns[wrap], scale, rules))
        return std::nullopt;
    widths[at] = left;
    return widths;
}

// Pages of columns at one size: each headed by the label columns, then as many of the
// others as fit. A column too wide for a page beside the labels takes what the labels
// leave and wraps (or, a number, takes the page without the labels).
QList<Band> bands(const QList<Column>& columns, int wrap, double scale, double room, const Rules& rules) {
    QList<int> labels, rest;
    for (int c = 0; c < columns.size(); ++c)
        (columns[c].label ? labels : rest) << c;
    if (!fitBand(labels, columns, wrap, scale, room, rules))
        rest = QList<int>(labels) << rest, labels.clear();
    QList<Band> out;
    QList<int> current;
    auto close = [&](const QList<int>& cols) {
        const QList<int> band = QList<int>(labels) << cols;
        out << Band{band, *fitBand(band, columns, wrap, scale, room, rules)};
    };
    for (int c : rest) {
        if (fitBand(QList<int>(labels) << current << c, columns, wrap, scale, room, rules)) {
            current << c;
            continue;
        }
        if (!current.isEmpty()) {
            close(current);
            current.clear();
            if (fitBand(QList<int>(labels) << c, columns, wrap, scale, room, rules)) {
                current << c;
                continue;
            }
        }
        // Alone beside the labels and still too wide.
        Band band;
        double left = room;
        if (columns[c].mayWrap || labels.isEmpty()) {
            band.columns = labels;
            for (int l : labels)
                band.widths << need(columns[l], scale, rules, true);
            left -= sum(band.widths);
        }
        band.columns << c;
        band.widths << std::min(left, need(columns[c], scale, rules, true));
        out << band;
    }
    if (!current.isEmpty() || out.isEmpty())
        close(current);
    return out;
}

}  // namespace

int WrapColumn(const QList<Column>& columns) {
    int wrap = -1;
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].mayWrap && !columns[c].label && (wrap < 0 || columns[c].text > columns[wrap].text))
            wrap = c;
    return wrap;
}

bool FitsWithoutWrapping(const QList<Column>& columns, double room, const Rules& rules) {
    QList<int> all(columns.size());
    std::iota(all.begin(), all.end(), 0);
    return fitBand(all, columns, -1, 1.0, room, rules, false).has_value();
}

Result Fit(const QList<Column>& columns, const QList<double>& rooms, const Rules& rules) {
    const int wrap = WrapColumn(columns);
    QList<int> all(columns.size());
    std::iota(all.begin(), all.end(), 0);
    const QList<double> scales = rules.scales.isEmpty() ? QList<double>{1.0} : rules.scales;
    for (int room = 0; room < rooms.size(); ++room)
        for (double scale : scales)
            if (const auto widths = fitBand(all, columns, wrap, scale, rooms[room], rules))
                return {room, scale, wrap, {Band{all, *widths}}};
    // Pages of columns on the last room: as few as the smallest type needs, in the
    // largest type that needs no more.
    const int room = int(rooms.size()) - 1;
    const qsizetype fewest = bands(columns, wrap, scales.last(), rooms[room], rules).size();
    for (double scale : scales) {
        QList<Band> b = bands(columns, wrap, scale, rooms[room], rules);
        if (b.size() <= fewest)
            return {room, scale, wrap, b};
    }
    return {};
}

}  // namespace GridPrintFit
