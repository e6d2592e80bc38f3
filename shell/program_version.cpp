/*
 * Joins the version numbers set at build time with the database version, as in "1.2.3 - DB 4".
 */
#include "shell/program_version.h"

int ProgramVersion::major() { return VAD_VERSION_MAJOR; }
int ProgramVersion::minor() { return VAD_VERSION_MINOR; }
int ProgramVersion::revision() { return VAD_VERSION_PATCH; }

QString ProgramVersion::text(int dbVersion) {
    return QStringLiteral("%1.%2.%3 - DB %4").arg(major()).arg(minor()).arg(revision()).arg(dbVersion);
}
