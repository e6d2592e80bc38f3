/*
 * Works on file paths and names as text, without opening any file. Only the path comparison asks
 * the file system, through realPath; the rest is string work. The functions keep no state, and an
 * empty result can stand for a path without a usable name or, from pickerRefusal, for no
 * objection.
 */
#include "engine/admin/db_file_names.h"

#include <QDir>
#include <QFileInfo>

namespace DbFileNames {

namespace {

// canonicalFilePath answers empty for a missing file, so such a path is built from its folder's
// real path plus the name, or from the absolute path when the folder is missing too.
QString realPath(const QString& path) {
    const QFileInfo info(path.trimmed());
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
}

}  // namespace

bool samePath(const QString& a, const QString& b) {
    if (a.trimmed().isEmpty() || b.trimmed().isEmpty())
        return false;
    return realPath(a) == realPath(b);
}

QString inFolder(const QString& nameOrPath, const QString& folder) {
    const QString name = nameOrPath.trimmed();
    // An empty name stays empty; joined, it would name the folder itself.
    if (name.contains(QLatin1Char('/')) || name.isEmpty())
        return name;
    return withTrailingSlash(folder) + name;
}

QString withTrailingSlash(const QString& folder) {
    QString f = folder.trimmed();
    if (!f.isEmpty() && !f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f;
}

QString workFileName(const QString& databaseFileName, const QString& suffix) {
    // qMin keeps the cut within names shorter than three characters: "ab" and "NEW" give "NEW".
    return databaseFileName.toUpper().chopped(qMin<qsizetype>(3, databaseFileName.size())) + suffix.toUpper();
}

QString MakeNewDBName(const QString& sourcePath) {
    const qsizetype slash = sourcePath.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    const QString name = sourcePath.mid(slash + 1);
    const qsizetype ext = name.indexOf(Extension);
    if (ext < 0)
        return {};
    return sourcePath.left(slash + 1) + name.left(ext) + QStringLiteral("_new") + Extension;
}

QString pickerRefusal(const QString& path) {
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (!name.contains(Extension))
        return QStringLiteral("Invalid database SQLite database file, Please reselect! ");
    if (name == QStringLiteral("system_ppi") + Extension)
        return QStringLiteral(
            "'system_ppi.db3' is used by the VAD compilation system, Please choose another db3 file name! ");
    return {};
}

}  // namespace DbFileNames
