#pragma once

#include "engine/admin/admin_prompt.h"

#include <QList>
#include <QString>
#include <QStringList>

// A prompt that records every box and answers the questions from a script.
class ScriptedPrompt : public AdminPrompt {
public:
    struct Box {
        QString text;
        QString title;
        Icon icon;
        bool question;
    };

    void tell(const QString& text, const QString& title, Icon icon) override;
    Answer ask(const QString& text, const QString& title, Buttons buttons, Answer defaultAnswer, Icon icon) override;
    void setBusy(bool busy) override { busyChanges << busy; }

    QList<Answer> answers;  // taken in order; a question beyond them fails the test
    QList<Box> boxes;
    QList<bool> busyChanges;

    QStringList texts() const;
};

// A writable copy of a database of the build's data folder ("RIV_Avuruva.db3").
QString copyOfDataFile(const QString& dataFile, const QString& path);
// Rows of a table of a database file, and the statement's first value.
int rowsIn(const QString& path, const QString& table);
QVariant valueIn(const QString& path, const QString& sql, const QVariantList& params = {});
// Every row of a table as text, in a fixed order: what "the same data" means.
QStringList tableDump(const QString& path, const QString& table);
QByteArray fileBytes(const QString& path);
