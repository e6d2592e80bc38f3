/*
 * Converts documents by running soffice without a screen, on a temporary profile chosen by how
 * formulas are to be treated. Both profiles are set up at the first call and kept until the
 * program ends, so later calls reuse what the first start put there. A profile that could not be
 * made turns each conversion that needs it into a plain false.
 */
#include "tests/support/libreoffice_runner.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// The settings a new profile starts with: workbooks of both formats computed anew on load.
const char RecomputeOnLoad[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="ODFRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
)";

// One profile per way for the test program: making it is most of the first start's time.
const QTemporaryDir* Profile(OfficeFormulas formulas) {
    static QTemporaryDir asStored;
    // Runs once, whichever way is asked for first, and its result is kept: after a failure the
    // null pointer stays for the rest of the program.
    static const QTemporaryDir* recomputed = [] {
        static QTemporaryDir dir;
        QFile settings(dir.filePath(QStringLiteral("user/registrymodifications.xcu")));
        // The user folder has to exist before the file is opened, as opening creates no folders.
        // The file is closed when the lambda returns, before any soffice starts.
        if (!dir.isValid() || !QDir().mkpath(dir.filePath(QStringLiteral("user"))) ||
            !settings.open(QIODevice::WriteOnly) || settings.write(RecomputeOnLoad) < 0)
            return static_cast<const QTemporaryDir*>(nullptr);
        return static_cast<const QTemporaryDir*>(&dir);
    }();
    const QTemporaryDir* profile = formulas == OfficeFormulas::Recomputed ? recomputed : &asStored;
    return profile && profile->isValid() ? profile : nullptr;
}

}  // namespace

bool ConvertWithLibreOffice(const QStringList& files, const QString& format, const QString& outDir,
                            OfficeFormulas formulas) {
    const QTemporaryDir* profile = Profile(formulas);
    if (!profile)
        return false;
    QProcess office;
    // UserInstallation takes a URL, not a path.
    office.start(QStringLiteral("soffice"),
                 QStringList{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile->path()).toString(),
                             QStringLiteral("--headless"), QStringLiteral("--norestore"),
                             QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), outDir} +
                     files);
    // Also false when soffice could not be started or runs longer than three minutes; QProcess's
    // destructor then kills one still running.
    if (!office.waitForFinished(180000) || office.exitStatus() != QProcess::NormalExit || office.exitCode() != 0) {
        qWarning("LibreOffice failed: %s %s", office.readAllStandardOutput().constData(),
                 office.readAllStandardError().constData());
        return false;
    }
    return true;
}
