#pragma once

#include <QString>

// The program's help: the help file with its contents and context topics, and the
// guide page, both in the help folder "REZ_Iziv" beside the program.
namespace HelpFiles {

QString HelpFolder();
// Help file 1 is the help file; any other number names no file (empty).
QString GetHelpFile(int helpFile);
void ShowHelpContents(int helpFile);
void ShowHelpContext(int helpFile, int contextId);
// Opens a file with the desktop's program for it, in the help folder when asked.
bool OpenHelpDocument(const QString& fileName, bool inHelpFolder);
// Guide page 1 is "REZ_Iziv.htm"; any other number names no file.
void ShowHelpPage(int page);

}  // namespace HelpFiles
