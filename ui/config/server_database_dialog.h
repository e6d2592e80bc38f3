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
    // The engine context gives the data folder (the schema script) and the host.
    explicit ServerDatabaseDialog(const EngineContext& context, QWidget* parent = nullptr);

    // True once a database was created while the window was open.
    bool created() const { return created_; }

private:
    void chooseAuthentication();
    void testConnection();
    void createDatabase();
    // The maintenance database of the server in the boxes; false after a message.
    bool masterTarget(DatabaseTarget& target);

    const EngineContext& context_;
    bool created_ = false;
    QLineEdit* txtSQLServer_;
    QRadioButton* optNT_;
    QRadioButton* optSQL_;
    QLineEdit* txtUserName_;
    QLineEdit* txtPassword_;
    QLineEdit* txtNewDBName_;
    QWidget* lblUserName_;
    QWidget* lblPassword_;
};
