#pragma once

#include <QFile>
#include <QString>

// A size of this process's own memory from /proc/self/status, in kB ("VmHWM", "VmRSS");
// -1 when it cannot be read.
inline qint64 ProcessStatusKb(const QByteArray& field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = field + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toLongLong();
    return -1;
}

// The largest resident size of this process's own memory, in kB, from VmHWM. Not the
// resource usage's maxrss: Linux carries that over an exec, so a child started by a big
// test program would report the test program's size.
inline qint64 PeakResidentKb() { return ProcessStatusKb("VmHWM"); }

// The resident size of this process now, in kB.
inline qint64 ResidentKb() { return ProcessStatusKb("VmRSS"); }
