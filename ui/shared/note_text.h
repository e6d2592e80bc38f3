#pragma once

#include <QString>

// The rules of a stored note's text.
namespace NoteText {

// The most characters a note may hold, and the most bytes of a file loaded into one.
inline constexpr int kMaxLength = 65000;
inline constexpr qint64 kMaxFileBytes = 65000;

// Its characters as the user sees them: letters outside the basic plane and a line
// break (CR LF, LF or CR) count one each.
int length(const QString& text);
// The text with every line break written as CR LF, as notes files hold them.
QString withCrLf(const QString& text);

}  // namespace NoteText
