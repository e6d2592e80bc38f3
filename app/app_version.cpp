/*
 * Joins the build's version numbers and the given database version, as in "2.5.1 - DB 7".
 */
#include "app/app_version.h"

int AppVersion::major() { return VAD_VERSION_MAJOR; }
int AppVersion::minor() { return VAD_VERSION_MINOR; }
int AppVersion::revision() { return VAD_VERSION_PATCH; }

QString AppVersion::text(int dbVersion) {
    return QStringLiteral("%1.%2.%3 - DB %4").arg(major()).arg(minor()).arg(revision()).arg(dbVersion);
}
