#pragma once

#include <QString>

class MainFrame;
struct EngineContext;

// Opens the notes editor on the note the user asked for in the window in front
// ("modUtil.OpenNotesEditor"): kind 1 an outlet's, 2 a product's or variety's, 3 a
// price's. The window offers the note's key through NoteSource (ui/shared/note_source.h)
// and is brought up to date once the editor has closed.
namespace NotesLauncher {

void OpenNotesEditor(EngineContext& context, MainFrame& frame, int kind);

// Message A and message B: what "Edit Notes" says on an aggregate row of a compilation
// report and of the compilation window's preview.
QString reportAggregateMessage();
QString previewAggregateMessage();
// What it says for a row added in its window and not saved yet (kind 2 or 3): no editor
// opens on it, for no note can be stored under a row that is not.
QString notSavedMessage(int kind);

}  // namespace NotesLauncher
