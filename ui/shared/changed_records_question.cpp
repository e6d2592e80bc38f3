#include "ui/shared/changed_records_question.h"

#include "engine/store/engine_part.h"
#include "engine/store/record_checks.h"
#include "shell/user_prompts.h"

namespace {

// At most this many records are named.
constexpr int kChangesNamed = 12;

QString changedRecordsQuestion(const QList<ChangedRecord>& changed) {
    QStringList lines;
    for (int i = 0; i < changed.size() && i < kChangesNamed; ++i)
        lines << QStringLiteral("- ") + changed.at(i).describe();
    if (changed.size() > kChangesNamed)
        lines << QStringLiteral("- and %1 more.").arg(changed.size() - kChangesNamed);
    return QStringLiteral("Since this window read them, these records were changed in the database (by another "
                          "window or another user):\n%1\n\nYes: save what this window shows over them.\nNo: show "
                          "what is stored now; the changes made in this window are dropped.\nCancel: save nothing and "
                          "keep this window as it is.")
        .arg(lines.join(QLatin1Char('\n')));
}

}  // namespace

BeforeSaving askAboutChangedRecords(EngineContext& context, QList<RecordWrite>& writes) {
    const QList<ChangedRecord> changed = EnginePart<RecordChecks>(context).changedSinceRead(writes);
    if (changed.isEmpty())
        return BeforeSaving::Write;
    const QMessageBox::StandardButton answer =
        UserPrompts::show({QMessageBox::Warning,
                           {},
                           changedRecordsQuestion(changed),
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                           QMessageBox::Cancel});
    if (answer == QMessageBox::No)
        return BeforeSaving::ShowStored;
    if (answer != QMessageBox::Yes)
        return BeforeSaving::KeepEditing;
    // Written over as they are stored now: a change made after this question is refused
    // by the save itself.
    for (const ChangedRecord& record : changed)
        writes[record.write].read = record.stored;
    return BeforeSaving::Write;
}
