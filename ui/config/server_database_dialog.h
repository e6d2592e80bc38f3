#pragma once

#include "engine/store/engine_context.h"

#include <QDialog>

class PasswordSource;
class QLineEdit;
class QRadioButton;
struct DatabaseTarget;

// Creates a new VAD database on a PostgreSQL server: CREATE DATABASE through the
// server's maintenance database, then the schema script. A database whose script
// failed is dropped again. It does not make the new database the working one.
class ServerDatabaseDialog : public QDialog {
    Q_OBJECT
public:
    // The engine context gives the host; the schema script is read from scriptFolder
    // (the program's data folder, ending in "/").
    ServerDatabaseDialog(const EngineContext& context, const QString& scriptFolder, QWidget* parent = nullptr);

    // True once a database was created while the window was open.
    bool created() const { return created_; }
    // The connection string of the database created last (no password in it); empty
    // before one is.
    QString createdConnection() const { return createdConnection_; }

private:
    void chooseAuthentication();
    void testConnection();
    void createDatabase();
    // The maintenance database of the server in the boxes; false after a message.
    bool masterTarget(DatabaseTarget& target);

    const EngineContext& context_;
    const QString scriptFolder_;
    bool created_ = false;
    QString createdConnection_;
    QLineEdit* txtSQLServer_;
    QRadioButton* optNT_;
    QRadioButton* optSQL_;
    QLineEdit* txtUserName_;
    QLineEdit* txtPassword_;
    QLineEdit* txtNewDBName_;
    QWidget* lblUserName_;
    QWidget* lblPassword_;
};
