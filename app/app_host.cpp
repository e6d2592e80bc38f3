#include "app/app_host.h"

#include "app/main_window.h"
#include "ui/shared/frm_progbar.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

class WindowProgress : public ProgressSink {
public:
    WindowProgress(EngineHost& host, QWidget* parent, const QString& caption, const QString& text)
        : window_(new frmProgbar(caption, text, parent)) {
        window_->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(window_, &frmProgbar::cancelled, window_, [&host] { host.setCancel(true); });
        window_->show();
    }
    ~WindowProgress() override {
        if (window_)
            window_->finish();
    }
    void setText(const QString& text) override {
        if (window_)
            window_->setText(text);
    }
    void setRange(int minimum, int maximum) override {
        if (window_)
            window_->setRange(minimum, maximum);
    }
    void setValue(int value) override {
        if (window_)
            window_->setValue(value);
    }

private:
    QPointer<frmProgbar> window_;
};

}  // namespace

void AppHost::setStatus(const QString& text) { main_.setStatusText(text); }

std::unique_ptr<ProgressSink> AppHost::openProgress(const QString& caption, const QString& text) {
    return std::make_unique<WindowProgress>(*this, &main_, caption, text);
}

void AppHost::yield() { QCoreApplication::processEvents(); }
