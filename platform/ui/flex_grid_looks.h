#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

// What a cell shows beyond its value. Few cells have a look of their own, and cells of
// a range (a report's level, a marked row) have the same one.
struct CellLook {
    QColor back;  // invalid: none of its own
    QColor fore;
    std::optional<QFont> font;
    int alignment = -1;  // an alignment code; -1 follows the column
    QPixmap picture;
    int pictureAlignment = 7;
    int check = 0;          // 1 checked, 2 unchecked, 0 no check box
    bool readOnly = false;  // no editor, and its check box is the host's to turn

    bool operator==(const CellLook& other) const;
};

// The looks of one grid, each held once: a cell keeps the number of its look, 0 being
// the plain look. A look stays until the table is cleared, so a number never changes
// its meaning while cells use it.
class CellLooks {
public:
    using Id = std::uint32_t;
    static constexpr Id kPlain = 0;

    CellLooks();
    const CellLook& at(Id id) const { return looks_[id]; }
    // The number of a look, entered when new.
    Id intern(const CellLook& look);
    void clear();

private:
    struct Hash {
        std::size_t operator()(const CellLook& look) const;
    };
    std::vector<CellLook> looks_;
    std::unordered_map<CellLook, Id, Hash> ids_;
};
