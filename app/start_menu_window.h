#pragma once

#include <QWidget>

class MainWindow;
class QLabel;
class QPushButton;
struct EngineContext;

// The start menu ("frmStartMenu"): the command table's seven start buttons, which send
// the commands "on_releaseb1_1" to "on_releaseb7_1" to one command handler.
class StartMenuWindow : public QWidget {
    Q_OBJECT
public:
    StartMenuWindow(const EngineContext& context, MainWindow& main, QWidget* parent = nullptr);

    void Form_Load();
    void SWFlash1_FSCommand(const QString& command, const QString& args = {});

    QPushButton* button(int number) const;  // 1 to 7
    // True once closed (the window goes at the next turn of the event loop).
    bool isClosed() const { return closed_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    const EngineContext& context_;
    MainWindow& main_;
    QLabel* version_;
    QList<QPushButton*> buttons_;
    bool closed_ = false;
};
