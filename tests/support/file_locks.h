#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <sys/stat.h>
#include <unistd.h>

// This process's record locks on the file at path, as the system lists them
// (/proc/locks): what a SQLite connection's hold of the file rests on. Empty when it
// has none, or the file or the list cannot be read.
inline QStringList LocksOfThisProcessOn(const QString& path) {
    struct stat st {};
    QFile list(QStringLiteral("/proc/locks"));
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !list.open(QIODevice::ReadOnly))
        return {};
    // "1: POSIX  ADVISORY  WRITE <pid> <major>:<minor>:<inode> <start> <end>"
    const QString pid = QString::number(::getpid());
    const QString inode = QLatin1Char(':') + QString::number(st.st_ino);
    QStringList locks;
    for (const QString& line : QString::fromLatin1(list.readAll()).split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() >= 8 && !line.contains(QLatin1String("->")) && fields.at(4) == pid &&
            fields.at(5).endsWith(inode))
            locks << fields.mid(1).join(QLatin1Char(' '));
    }
    return locks;
}
