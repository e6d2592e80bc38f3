#pragma once

#include "platform/ui/flex_grid_looks.h"
#include "platform/ui/number_format.h"

#include <QFont>
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

class QPaintDevice;

// The widest text of each column of a grid as its cells come in, each text in its own
// font. A national table brings millions of texts: each is summed from its characters'
// widths, kept per font, and only a text that passes the widest so far is laid out in
// full (kerning and shaping may make it narrower or wider than the sum); the widest is
// the larger of the two, so no text is ever counted narrower than it shows. Beside the
// widest of all, each column keeps the widest of the texts that must show whole (its
// headings and numbers) and whether it holds numbers.
class ColumnTextWidths {
public:
    explicit ColumnTextWidths(const QPaintDevice* device);
    ~ColumnTextWidths();
    ColumnTextWidths(const ColumnTextWidths&) = delete;
    ColumnTextWidths& operator=(const ColumnTextWidths&) = delete;

    // Forgets every column and font: the looks' numbers mean other looks after it.
    void clear();
    // What a text is: a value's, a heading's or a number's (the last two must show whole).
    enum class Kind { Value, Heading, Number };
    // Counts a text shown in a column in the font of a look (by the look's number),
    // with room beside it; true when the column's widest grew.
    bool count(int col, const QString& text, CellLooks::Id look, const QFont& font, double room,
               Kind kind = Kind::Value);
    // The same for a number shown under a format, reckoned from the characters it shows
    // (each digit as wide as the widest); only a number that may pass the widest is
    // formatted and laid out. False, and nothing counted, for a number it cannot reckon.
    bool countNumber(int col, double value, const NumberFormatParts& format, CellLooks::Id look, const QFont& font,
                     double room, bool* counted);
    // The widest text with its room so far, in whole pixels; 0 for a column without one.
    int widest(int col) const;
    // The same of the headings and numbers alone.
    int widestWhole(int col) const;
    // Whether a number was counted in the column.
    bool holdsNumbers(int col) const;
    // The columns in a new order: order[c] is the column that comes to c.
    void reorder(const std::vector<int>& order);

private:
    class Advances;
    Advances& advancesOf(CellLooks::Id look, const QFont& font);
    double& widestOf(int col);
    // Counts a width among those that must show whole.
    void countWhole(int col, double width);
    void markNumbers(int col);

    const QPaintDevice* device_;
    std::vector<double> widest_;
    std::vector<double> widestWhole_;
    std::vector<bool> numbers_;
    std::vector<std::unique_ptr<Advances>> advances_;  // by the look's number
};
