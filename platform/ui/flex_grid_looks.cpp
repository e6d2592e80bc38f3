/*
 * Holds each distinct cell look once and gives out its index, so that a cell stores a number in
 * place of colours, font and picture. A look is found by hash and then by full equality, and
 * appended when it is new.
 */
#include "platform/ui/flex_grid_looks.h"

#include <QHash>

namespace {

// Two pictures are alike when they are copies of one.
bool SamePicture(const QPixmap& a, const QPixmap& b) {
    return a.isNull() ? b.isNull() : !b.isNull() && a.cacheKey() == b.cacheKey();
}

std::size_t ColorKey(const QColor& color) { return color.isValid() ? color.rgba() ^ 0x5a5a5a5aULL : 0; }

}  // namespace

bool CellLook::operator==(const CellLook& other) const {
    return back == other.back && fore == other.fore && font == other.font && alignment == other.alignment &&
           SamePicture(picture, other.picture) && pictureAlignment == other.pictureAlignment && check == other.check &&
           readOnly == other.readOnly;
}

std::size_t CellLooks::Hash::operator()(const CellLook& look) const {
    std::size_t seed = 0;
    seed = qHashMulti(seed, ColorKey(look.back), ColorKey(look.fore), look.alignment, look.pictureAlignment, look.check,
                      look.readOnly);
    // An absent font or picture adds nothing. The picture enters by its cacheKey, as SamePicture
    // compares it, so equal looks hash alike.
    if (look.font)
        seed = qHash(*look.font, seed);
    if (!look.picture.isNull())
        seed = qHash(look.picture.cacheKey(), seed);
    return seed;
}

CellLooks::CellLooks() { clear(); }

CellLooks::Id CellLooks::intern(const CellLook& look) {
    const auto found = ids_.find(look);
    if (found != ids_.end())
        return found->second;
    const Id id = Id(looks_.size());
    looks_.push_back(look);
    ids_.emplace(look, id);
    return id;
}

void CellLooks::clear() {
    looks_.clear();
    ids_.clear();
    // Makes the plain look number 0 again; numbers given out earlier lose their meaning here.
    intern(CellLook());
}
