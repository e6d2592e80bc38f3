#include "platform/core/identity.h"

#include <QSysInfo>
#include <QtGlobal>

QString GetNetworkUserName() {
    for (const char* var : {"USER", "LOGNAME", "USERNAME"}) {
        const QString name = qEnvironmentVariable(var).trimmed();
        if (!name.isEmpty())
            return name;
    }
    return QStringLiteral("Not Known");
}

QString CurrentMachineName() {
    const QString name = QSysInfo::machineHostName().trimmed();
    return name.isEmpty() ? QStringLiteral("(Not Known)") : name;
}
