#pragma once

#include <QMainWindow>

class QLabel;
class QMdiArea;

// The main window: a multiple-document area holding the child windows.
class MDIppi : public QMainWindow {
    Q_OBJECT
public:
    explicit MDIppi(QWidget* parent = nullptr);

    QMdiArea* mdiArea() const { return mdi_; }
    void setStatusText(const QString& text);
    void setDatabaseKind(const QString& kind);

private:
    QMdiArea* mdi_;
    QLabel* status_;
    QLabel* kind_;
};
