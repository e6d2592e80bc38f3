#include "app/main_window.h"

#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>

MDIppi::MDIppi(QWidget* parent)
    : QMainWindow(parent), mdi_(new QMdiArea(this)), status_(new QLabel(this)), kind_(new QLabel(this)) {
    setObjectName(QStringLiteral("MDIppi"));
    setWindowTitle(QStringLiteral("VAD"));
    setCentralWidget(mdi_);
    statusBar()->addWidget(status_, 1);
    statusBar()->addPermanentWidget(kind_);
    setStatusText(QStringLiteral("Ready..."));
    resize(1024, 720);
}

void MDIppi::setStatusText(const QString& text) { status_->setText(text); }
void MDIppi::setDatabaseKind(const QString& kind) { kind_->setText(kind); }
