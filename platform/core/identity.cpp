#include "platform/core/identity.h"

#include <QSysInfo>
#include <pwd.h>
#include <unistd.h>
#include <vector>

// The account the process runs as, as the system's user database names it. The
// environment (USER, LOGNAME) is the caller's to set and says nothing about who runs.
QString GetNetworkUserName() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0)
        size = 16384;
    std::vector<char> buffer(static_cast<size_t>(size));
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_name)
        return QStringLiteral("Not Known");
    const QString name = QString::fromLocal8Bit(found->pw_name).trimmed();
    return name.isEmpty() ? QStringLiteral("Not Known") : name;
}

QString CurrentMachineName() {
    const QString name = QSysInfo::machineHostName().trimmed();
    return name.isEmpty() ? QStringLiteral("(Not Known)") : name;
}
