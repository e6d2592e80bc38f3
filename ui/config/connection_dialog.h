#pragma once

#include <QDialog>

class EngineHost;
class PasswordSource;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

// The connection properties of the configuration window: the database kind, then the
// SQLite file or the PostgreSQL host, port, database, user and password, with a test.
// It hands back a connection string; the password goes to the password source, never
// into the string. OK on a server with the password box empty asks the source for the
// login's password before the dialog closes. A value holding ";" is refused.
class ConnectionDialog : public QDialog {
    Q_OBJECT
public:
    // The test's connect waits beside the windows through host, under its progress window.
    ConnectionDialog(const QString& start, PasswordSource* passwords, EngineHost& host, QWidget* parent = nullptr);

    // After OK the edited connection; otherwise the starting string.
    QString connectionString() const { return result_; }

    // Shows the dialog modally and returns its connectionString().
    static QString edit(const QString& start, PasswordSource* passwords, EngineHost& host, QWidget* parent = nullptr);

    void accept() override;

private:
    void showKind();
    void browse();
    void test();
    bool valuesFit();
    QString editedString() const;

    PasswordSource* passwords_;
    EngineHost& host_;
    QString result_;
    QRadioButton* optFile_;
    QRadioButton* optServer_;
    QStackedWidget* pages_;
    QLineEdit* txtFile_;
    QLineEdit* txtHost_;
    QSpinBox* spnPort_;
    QLineEdit* txtDatabase_;
    QLineEdit* txtUser_;
    QLineEdit* txtPassword_;
};
