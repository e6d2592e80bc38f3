#pragma once

#include <QMessageBox>
#include <QString>

class AppError;

// How a connection test that did not go through ends, the same in every window that tests.
// Whether it tested nothing: its user stopped it, or another command is opening the
// connection right now (it is refused). Neither is a failure of the connection.
bool NothingTested(const AppError& cause);
// Tells it in a box: what tested nothing in its own words alone, in an information box and
// never logged; a failure as failedText, then its cause on a line of its own, in a box of
// failedIcon.
void TellTestNotThrough(const QString& failedText, const AppError& cause,
                        QMessageBox::Icon failedIcon = QMessageBox::Warning);
