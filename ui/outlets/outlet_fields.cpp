/*
 * Translates between positions in the outlet status list and stored status codes, and words the
 * label of a sample group. Texts and codes are parallel lists, so an entry added or moved in one
 * needs the same change in the other and in the header's position constants.
 */
#include "ui/outlets/outlet_fields.h"

#include "engine/store/cell_value.h"

#include <array>

namespace {

// The status code of each list position.
constexpr std::array<int, 8> kStatusCodes = {1, 2, 3, 5, 6, 8, 9, 7};

}  // namespace

const QStringList& OutletStatusTexts() {
    static const QStringList texts = {
        QStringLiteral("Refused to participate"),     QStringLiteral("Out of business"),
        QStringLiteral("Could not locate"),           QStringLiteral("Initiated and reported"),
        QStringLiteral("Resending for reinitiation"), QStringLiteral("No relevant product"),
        QStringLiteral("Not yet initiated"),          QStringLiteral("Unknown")};
    return texts;
}

int StatusCodeOfPosition(int position) {
    return position >= 0 && position < int(kStatusCodes.size()) ? kStatusCodes[position] : 7;
}

int StatusPositionOfCode(const QVariant& stored) {
    const std::optional<int> code = wholeNumber(stored);
    // The last position is not compared, since it is the fallback anyway: code 6 is found at
    // position 4, code 4 nowhere and gives 7.
    for (int position = 0; code && position < kUnknownStatusPosition; ++position)
        if (kStatusCodes[position] == *code)
            return position;
    return kUnknownStatusPosition;
}

QString SampleGroupLabel(const QString& group) {
    const std::optional<int> n = wholeNumber(group);
    if (!n)
        return {};
    return *n == 1 ? QStringLiteral("Certainty Outlet Group") : QStringLiteral("Probability Selected Group %1").arg(*n);
}
