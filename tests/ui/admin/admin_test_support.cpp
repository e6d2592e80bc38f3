/*
 * Gives the administration tests a prompt that answers from a list and small readers for SQLite
 * files. The readers open the file anew on each call, so they show what is stored in it and not
 * what the code under test holds in memory.
 */
#include "tests/ui/admin/admin_test_support.h"

#include "engine/admin/sqlite_file.h"
#include "tests/support/db_fixture.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

void ScriptedPrompt::tell(const QString& text, const QString& title, Icon icon) {
    boxes << Box{text, title, icon, false};
}

// The box is recorded before the answer is looked for, so an unexpected question is in the record
// too. With no answer left the test fails but goes on, with Cancel as the reply.
AdminPrompt::Answer ScriptedPrompt::ask(const QString& text, const QString& title, Buttons, Answer, Icon icon) {
    boxes << Box{text, title, icon, true};
    if (answers.isEmpty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return Answer::Cancel;
    }
    return answers.takeFirst();
}

QStringList ScriptedPrompt::texts() const {
    QStringList list;
    for (const Box& box : boxes)
        list << box.text;
    return list;
}

QString copyOfDataFile(const QString& dataFile, const QString& path) {
    // QFile::copy() does not overwrite, so an earlier file has to go first.
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(dataDir() + dataFile, path)) << path.toStdString();
    // The copy takes over the original's permissions, which may be read-only.
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

int rowsIn(const QString& path, const QString& table) {
    return valueIn(path, QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

QVariant valueIn(const QString& path, const QString& sql, const QVariantList& params) {
    SqliteFile db(path);
    QSqlQuery q = db.exec({sql, params});
    // No row gives an invalid QVariant, which rowsIn() would turn into 0.
    return q.next() ? q.value(0) : QVariant();
}

QStringList tableDump(const QString& path, const QString& table) {
    SqliteFile db(path);
    // Sorts by the first three columns, so the table needs at least three.
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2, 3").arg(table));
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        // NULL is written out so that it differs from an empty text.
        for (int c = 0; c < q.record().count(); ++c)
            cells << (q.isNull(c) ? QStringLiteral("<null>") : q.value(c).toString());
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
