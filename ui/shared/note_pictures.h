#pragma once

#include <QPixmap>
#include <QVariant>

// The pictures that mark a row's note in the grids: imgNote, a plain sheet, where there
// is none, and imgNoteRed, a red sheet, where there is one. 16 by 16 pixels.
QPixmap NotePicture(bool hasNote);

// A stored note counts when it is neither Null nor blank.
bool HasNote(const QVariant& note);
