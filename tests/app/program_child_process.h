#pragma once

#include "engine/store/engine_context.h"
#include "platform/core/qsettings_store.h"
#include "shell/setting_keys.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <string>

// The program child (tests/support/program_child) in a process of its own, offscreen,
// its settings under configHome; false when it did not start within ms.
inline bool StartProgramChild(QProcess& child, const QString& configHome, int ms) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vad-program-child"));
    return child.waitForStarted(ms);
}

// The user's own settings file under configHome, where the program reads it.
inline QString ChildSettingsFile(const QString& configHome) {
    return configHome + QStringLiteral("/ZEREduvo/ZEREduvo.ini");
}

// The settings of a database configured on the context's database.
inline void ConfigureChildDatabase(SettingsStore& settings, const EngineContext& ctx) {
    for (const auto& [key, value] : {std::pair{SettingKey::DataSource, QString::number(ctx.dataSource)},
                                     {SettingKey::ConnectionString, ctx.connString},
                                     {SettingKey::DefaultCPIDB, ctx.dbName},
                                     {SettingKey::DefaultAccessLoc, ctx.accessLoc}})
        settings.write(key, value);
}

// The lines the program child (tests/support/program_child) tells, read as they come.
class ChildLines {
public:
    explicit ChildLines(QProcess& child) : child_(child) {}
    // Waits up to ms for a line that starts with prefix; returns it, or empty when none
    // came (the child ended or the time ran out).
    QString waitFor(const QString& prefix, int ms) {
        const QDeadlineTimer deadline(ms);
        for (;;) {
            while (child_.canReadLine()) {
                const QString line = QString::fromUtf8(child_.readLine()).trimmed();
                lines_ << line;
                if (line.startsWith(prefix))
                    return line;
            }
            if (deadline.hasExpired() || child_.state() == QProcess::NotRunning)
                return {};
            child_.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 100)));
        }
    }
    std::string told() const { return lines_.join(QLatin1Char('|')).toStdString(); }

private:
    QProcess& child_;
    QStringList lines_;
};
