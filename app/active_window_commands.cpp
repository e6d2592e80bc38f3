/*
 * Carries out the toolbar and menu commands that concern the window in front. Save, delete and
 * refresh share one lookup that asks the routing table for permission by name and then asks the
 * frame for the window itself. Printing looks the window up by its own objectName, and the edit
 * commands skip the table and go to the focused text box.
 */
#include "app/active_window_commands.h"

#include "app/active_window_routes.h"
#include "platform/core/app_error.h"
#include "shell/error_reporter.h"
#include "ui/shared/main_frame.h"
#include "ui/shared/routed_window.h"
#include "ui/shared/text_box_edit.h"
#include "ui/shared/window_printer.h"

#include <QWidget>

namespace ActiveWindowCommands {
namespace {

// The window in front when the routing table gives the named window that command.
RoutedWindow* routedWindow(MainFrame& frame, const QString& windowName, bool WindowRoute::*command) {
    const WindowRoute* route = ActiveWindowRoutes::find(windowName);
    // The pointer to member picks the flag to test: for "frmPrice", save is true and erase is
    // false, so only Save gets past.
    if (!route || !(route->*command))
        return nullptr;
    // Null when no window is in front or the window does not implement RoutedWindow; callers test
    // for it.
    return dynamic_cast<RoutedWindow*>(frame.activeChild());
}

}  // namespace

void SaveActiveForm(MainFrame& frame, const QString& windowName) {
    if (RoutedWindow* window = routedWindow(frame, windowName, &WindowRoute::save))
        window->routedSave();
}

void DeleteOnActiveForm(MainFrame& frame, const QString& windowName) {
    if (RoutedWindow* window = routedWindow(frame, windowName, &WindowRoute::erase))
        window->routedDelete();
}

void RefreshActiveForm(MainFrame& frame, const QString& windowName) {
    if (RoutedWindow* window = routedWindow(frame, windowName, &WindowRoute::refresh))
        window->routedRefresh();
}

void PrintActiveForm(MainFrame& frame) {
    QWidget* window = frame.activeChild();
    if (!window)
        return;
    const WindowRoute* route = ActiveWindowRoutes::find(window->objectName());
    const auto* routed = dynamic_cast<const RoutedWindow*>(window);
    // A grid needs a route with a layout, a RoutedWindow and a non-null printedGrid(). The
    // dereferences of route->print and routed below rely on that.
    const FlexGrid* grid = route && route->print && routed ? routed->printedGrid() : nullptr;
    try {
        WindowPrinter::print(grid ? WindowPrinter::gridJob(*grid, *route->print, routed->printedRowLabels())
                                  : WindowPrinter::imageJob(*window),
                             frame.frameWidget());
    } catch (const AppError& e) {
        ErrorReporter::ShowAppError(e.number(), QStringLiteral("PrintActiveForm, modUtil"), e.description());
    }
}

void DoEditCommand(MainFrame& frame, const QString& command) {
    QWidget* window = frame.activeChild();
    QWidget* control = window ? window->focusWidget() : nullptr;
    // control is null when no window is in front or nothing in it has the focus.
    if (!TextBoxEdit::isTextBox(control))
        return;
    TextBoxEdit edit;
    edit.setTextBox(control);
    if (command == QLatin1String("Cut"))
        edit.Cut();
    else if (command == QLatin1String("Copy"))
        edit.Copy();
    else if (command == QLatin1String("Paste"))
        edit.Paste();
    else if (command == QLatin1String("Undo"))
        edit.Undo();
    else if (command == QLatin1String("Delete"))
        edit.Delete(true);
}

}  // namespace ActiveWindowCommands
