#include "tests/support/libreoffice_runner.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

bool ConvertWithLibreOffice(const QStringList& files, const QString& format, const QString& outDir) {
    // One profile for the test program: making it is most of the first start's time.
    static QTemporaryDir profile;
    if (!profile.isValid())
        return false;
    QProcess office;
    office.start(QStringLiteral("soffice"),
                 QStringList{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                             QStringLiteral("--headless"), QStringLiteral("--norestore"),
                             QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), outDir} +
                     files);
    if (!office.waitForFinished(180000) || office.exitStatus() != QProcess::NormalExit || office.exitCode() != 0) {
        qWarning("LibreOffice failed: %s %s", office.readAllStandardOutput().constData(),
                 office.readAllStandardError().constData());
        return false;
    }
    return true;
}
