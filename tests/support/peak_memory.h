#pragma once

#include <QFile>
#include <QString>

// The largest resident size of this process's own memory, in kB, from VmHWM. Not the
// resource usage's maxrss: Linux carries that over an exec, so a child started by a big
// test program would report the test program's size.
inline qint64 PeakResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}
