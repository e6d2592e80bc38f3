#pragma once

class QDialog;

// Shows an administration window modeless in the middle of the screen, deleted when
// it closes (they are separate windows, not children of the main window).
void showCentred(QDialog* window);
