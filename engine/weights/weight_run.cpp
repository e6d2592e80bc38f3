/*
 * Reads the weight-date setting as text, turns such text into a date, and turns stored values into
 * numbers. Input that cannot be used comes back as an empty optional, so callers test the result
 * instead of catching AppError.
 */
#include "engine/weights/weight_run.h"

#include "engine/queries/query_support.h"
#include "engine/store/engine_host.h"
#include "platform/core/settings_store.h"

QString defaultWeightDateText(WeightDatePrompt& prompt, bool& confirmed) {
    confirmed = true;
    const QString key = QStringLiteral("DefaultWeightDate");
    QString text = SettingsStore::current().read(key);
    if (!text.isEmpty())
        return text;
    confirmed = prompt.chooseDefaultWeightDate();
    // The prompt reports only whether a date was confirmed, so its text has to be read from the
    // settings again.
    return SettingsStore::current().read(key);
}

std::optional<QDate> weightDateOrRefuse(const QString& text, EngineHost& host) {
    // Text of blanks alone raises no prompt above and is refused here.
    if (text.trimmed().isEmpty()) {
        host.showMessage(QStringLiteral("There is no default weight date. Nothing has been changed."));
        return std::nullopt;
    }
    try {
        return readDateText(text);
    } catch (const AppError&) {
        host.showMessage(
            QStringLiteral("The default weight date \"%1\" is not a date. Nothing has been changed.").arg(text));
        return std::nullopt;
    }
}

std::optional<double> storedNumber(const QVariant& value) {
    bool ok = false;
    const double number = readNumber(value, &ok);
    if (!ok)
        return std::nullopt;
    return number;
}
