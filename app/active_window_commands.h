#pragma once

#include <QString>

class MainFrame;

// The commands that act on the window in front of the main area, by the routing table
// (app/active_window_routes.h) and what the window offers (ui/shared/routed_window.h).
// With no window in front, or a window the table does not route the command to,
// nothing happens.
namespace ActiveWindowCommands {

// The toolbar's "Save", "Delete" and "Refresh": windowName is the name of the window in
// front as the toolbar read it; the command runs on the window in front.
void SaveActiveForm(MainFrame& frame, const QString& windowName);
void DeleteOnActiveForm(MainFrame& frame, const QString& windowName);
void RefreshActiveForm(MainFrame& frame, const QString& windowName);

// The File menu's "Print": the window's grid with its layout, or the window's image. A
// print that fails is reported.
void PrintActiveForm(MainFrame& frame);

// The toolbar's "Cut", "Copy", "Paste", "Undo" (and "Delete") on the focused text box of
// the window in front; any other command, or another kind of control, does nothing.
void DoEditCommand(MainFrame& frame, const QString& command);

}  // namespace ActiveWindowCommands
