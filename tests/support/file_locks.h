#pragma once

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <sys/stat.h>
#include <unistd.h>

// This process's record locks on the file at path, as the system lists them for each
// descriptor of the file the process has open (/proc/self/fdinfo): what a SQLite
// connection's hold of the file rests on. Empty when it has none, or the file cannot be
// found. Read per descriptor, not from /proc/locks: that list is written a page at a
// time, and other processes' locks shift it between pages, so a read of it can show an
// entry twice or miss it.
inline QStringList LocksOfThisProcessOn(const QString& path) {
    struct stat file {};
    if (::stat(QFile::encodeName(path).constData(), &file) != 0)
        return {};
    QStringList locks;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        struct stat target {};
        if (::stat(QFile::encodeName(fds.filePath(fd)).constData(), &target) != 0 || target.st_dev != file.st_dev ||
            target.st_ino != file.st_ino)
            continue;
        QFile info(QStringLiteral("/proc/self/fdinfo/") + fd);
        if (!info.open(QIODevice::ReadOnly))
            continue;
        // "lock:\t1: POSIX  ADVISORY  WRITE <pid> <major>:<minor>:<inode> <start> <end>"
        for (const QString& line : QString::fromLatin1(info.readAll()).split(QLatin1Char('\n'))) {
            const QStringList fields = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            if (fields.size() >= 9 && fields.at(0) == QLatin1String("lock:"))
                locks << fields.mid(2).join(QLatin1Char(' '));
        }
    }
    locks.sort();
    return locks;
}
