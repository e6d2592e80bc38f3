#pragma once

#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <sqlite3.h>

// Another program's connection to a database file, holding it as its statements leave it
// ("BEGIN; SELECT …" a read, "BEGIN IMMEDIATE; …" a write, "BEGIN EXCLUSIVE" the whole
// file) until letGo() or its end: SQLite's own connection, no wait of the program's.
class AnotherProgramsHold {
public:
    AnotherProgramsHold() = default;
    ~AnotherProgramsHold() { letGo(); }
    AnotherProgramsHold(const AnotherProgramsHold&) = delete;
    AnotherProgramsHold& operator=(const AnotherProgramsHold&) = delete;

    void hold(const QString& file, const char* sql) {
        letGo();
        ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db_), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
    }
    void letGo() {
        if (!db_)
            return;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
};
