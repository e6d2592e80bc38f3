#pragma once

#include <QWidget>

class MDIppi;
class QLabel;
class QPushButton;

// The start menu: seven buttons that send the commands "on_releaseb1_1" to
// "on_releaseb7_1" to one command handler.
class frmStartMenu : public QWidget {
    Q_OBJECT
public:
    explicit frmStartMenu(MDIppi& main, QWidget* parent = nullptr);

    void Form_Load();
    void SWFlash1_FSCommand(const QString& command, const QString& args = {});

    QPushButton* button(int number) const;  // 1 to 7

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void runCommand(const QString& command);

    MDIppi& main_;
    QLabel* lblVersion_;
    QList<QPushButton*> buttons_;
};
