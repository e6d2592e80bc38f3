/*
 * Chooses where the data folder lies by testing whether the program runs from a system folder.
 */
#include "shell/data_folder.h"

#include "shell/file_paths.h"

#include <QCoreApplication>
#include <QDir>

bool IsInstalledProgramFolder(const QString& programDir) {
    const QString dir = QDir::cleanPath(programDir);
    for (const char* system : {"/usr/bin", "/usr/local/bin", "/bin", "/usr/games"})
        if (dir == QLatin1String(system))
            return true;
    // The closing slash keeps the match to whole folder names: "/opt/tool" counts, "/optional"
    // does not.
    return dir.startsWith(QLatin1String("/opt/")) || dir.startsWith(QLatin1String("/usr/lib/"));
}

QString DataFolderFor(const QString& programDir) {
    if (IsInstalledProgramFolder(programDir))
        return FilePaths::GetProgramFilesFolder() + QStringLiteral("/Data/");
    return QDir::cleanPath(programDir) + QStringLiteral("/Data/");
}

QString ProgramDataFolder() { return DataFolderFor(QCoreApplication::applicationDirPath()); }
