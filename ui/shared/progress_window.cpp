#include "ui/shared/progress_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMovie>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {

constexpr int kTextInterval = 50;  // ms between two texts shown

const QString DefaultText = QStringLiteral("Impute weight for establishments");

// The animation file of the program's own folder; none when it is missing.
void StartAnimation(QLabel* target) {
    const QString file = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Gears.gif"));
    if (!QFile::exists(file))
        return;
    auto* movie = new QMovie(file, QByteArray(), target);
    if (!movie->isValid())
        return;
    target->setMovie(movie);
    movie->start();
}

}  // namespace

ProgressWindow::ProgressWindow(EngineHost& host, const QString& caption, const QString& text, QWidget* parent)
    : QDialog(parent), host_(host) {
    setObjectName(QStringLiteral("frmProgbar"));
    setWindowTitle(caption.isEmpty() ? DefaultText : caption);
    setModal(false);
    // It comes up while the user may be at work in another window or a menu: it does not
    // take the keyboard from there, or the Escape that closes a menu would close it and
    // stop the command. The user reaches it with a click.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(498, 152);  // 7470 x 2280 twips

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::StyledPanel);
    text_ = text.isEmpty() ? DefaultText : text;
    label_ = new QLabel(text_, frame);
    label_->setObjectName(QStringLiteral("Label1"));
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette pal = label_->palette();
    pal.setColor(QPalette::WindowText, QColor(0xC0, 0, 0));
    label_->setPalette(pal);
    QFont bold = label_->font();
    bold.setBold(true);
    bold.setPointSizeF(8.25);
    label_->setFont(bold);
    animation_ = new QLabel(frame);
    animation_->setObjectName(QStringLiteral("ani1"));
    animation_->setFixedSize(105, 89);
    bar_ = new QProgressBar(frame);
    bar_->setObjectName(QStringLiteral("PBar1"));
    bar_->setTextVisible(false);
    showBusy();

    auto* grid = new QGridLayout(frame);
    grid->addWidget(label_, 0, 0);
    grid->addWidget(animation_, 0, 1);
    grid->addWidget(bar_, 1, 0, 1, 2);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->addWidget(frame);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    shown_.start();
    pending_.setSingleShot(true);
    connect(&pending_, &QTimer::timeout, this, &ProgressWindow::showText);

    // Loading a progress window clears a pending cancel.
    host_.setCancel(false);
    StartAnimation(animation_);
    modalBefore_ = QApplication::activeModalWidget();
    qApp->installEventFilter(this);
}

bool ProgressWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // A menu that closed with no key or click of the user's (this window's showing took it
    // away) is still owed the Escape the user presses to close it.
    if (type == QEvent::Hide && qobject_cast<QMenu*>(watched)) {
        menuOwedEscape_ = !inputToMenu_;
        inputToMenu_ = false;
    }
    // A key is seen once, at the widget it goes to first; not again on its way to the parents.
    const bool first = type == QEvent::MouseButtonPress || watched == QApplication::focusWidget() ||
                       watched == QApplication::activePopupWidget();
    if ((type == QEvent::KeyPress || type == QEvent::MouseButtonPress) && watched->isWidgetType() && first) {
        if (QApplication::activePopupWidget()) {
            inputToMenu_ = true;
        } else if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && isVisible() &&
                   !finishing_ && !std::exchange(menuOwedEscape_, false) &&
                   QApplication::activeModalWidget() == modalBefore_) {
            reject();
            return true;
        } else {
            menuOwedEscape_ = false;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ProgressWindow::setText(const QString& text) {
    text_ = text;
    if (shown_.elapsed() >= kTextInterval)
        showText();
    else if (!pending_.isActive())
        pending_.start(kTextInterval - int(shown_.elapsed()));
}

void ProgressWindow::showText() {
    pending_.stop();
    label_->setText(text_);
    shown_.restart();
}

QString ProgressWindow::text() const { return text_; }

void ProgressWindow::setRange(int minimum, int maximum) {
    // An operation with fewer than two items gives an empty range: show it as full. A bar
    // of no range is Qt's busy bar, which stands for an amount not yet known.
    full_ = maximum <= minimum;
    if (full_) {
        bar_->setRange(0, 1);
        bar_->setValue(1);
        return;
    }
    bar_->setRange(minimum, maximum);
}

void ProgressWindow::showBusy() {
    full_ = false;
    bar_->setRange(0, 0);
    bar_->setValue(0);
}

void ProgressWindow::setValue(int value) {
    if (full_ || (bar_->minimum() == 0 && bar_->maximum() == 0))
        return;  // full, or busy until a range comes
    bar_->setValue(qBound(bar_->minimum(), value, bar_->maximum()));
    // Drawn at once, as often as an eye can follow: a pass over a national register
    // moves the bar a million times.
    if (lastPaint_.isValid() && lastPaint_.elapsed() < kPaintPaceMs)
        return;
    bar_->repaint();
    lastPaint_.start();
}

void ProgressWindow::finish() {
    finishing_ = true;
    close();
}

void ProgressWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window system that activates every window shown (it may not be asked otherwise)
    // does so at once: the activation goes back to the window the user was at (the
    // window of the menu the user had open). A click on this window is the user's own.
    QWidget* before = QApplication::activeWindow();
    while (before && before->windowType() == Qt::Popup && before->parentWidget())
        before = before->parentWidget()->window();
    activeBefore_ = before;
    QTimer::singleShot(kShowingMs, this, [this] { activeBefore_ = nullptr; });
}

void ProgressWindow::mousePressEvent(QMouseEvent* event) {
    activeBefore_ = nullptr;
    QDialog::mousePressEvent(event);
}

bool ProgressWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && activeBefore_ && activeBefore_ != this) {
        const QPointer<QWidget> back = std::exchange(activeBefore_, nullptr);
        back->activateWindow();
    }
    return QDialog::event(event);
}

bool ProgressWindowShowing() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [](const QWidget* w) { return qobject_cast<const ProgressWindow*>(w) && w->isVisible(); });
}

void ProgressWindow::closeEvent(QCloseEvent* event) {
    if (!finishing_)
        userCloses();
    event->accept();
}

void ProgressWindow::reject() {
    if (!finishing_)
        userCloses();
    QDialog::reject();
}

void ProgressWindow::userCloses() { host_.setCancel(true); }

namespace {

// Once the user has closed the window, an operation that goes on updating it loads it
// again without showing it, which clears the flag again: only the operations that test
// the flag stop on a close.
class WindowProgress : public ProgressSink {
public:
    WindowProgress(EngineHost& host, const QString& caption, const QString& text, QWidget* parent)
        : host_(host), window_(new ProgressWindow(host, caption, text, parent)) {
        window_->setAttribute(Qt::WA_DeleteOnClose);
        window_->show();
        // The status line names the command the window stands for until the command
        // writes its own text; the host puts the line back once it is over.
        host_.setStatus(window_->windowTitle());
    }
    ~WindowProgress() override {
        if (live())
            window_->finish();
    }
    void setText(const QString& text) override {
        if (live())
            window_->setText(text);
        else
            host_.setCancel(false);
    }
    void setRange(int minimum, int maximum) override {
        if (live())
            window_->setRange(minimum, maximum);
        else
            host_.setCancel(false);
    }
    void setValue(int value) override {
        if (live())
            window_->setValue(value);
        else
            host_.setCancel(false);
    }

    ProgressWindow* window() const { return window_.data(); }

private:
    bool live() const { return window_ && window_->isVisible(); }

    EngineHost& host_;
    QPointer<ProgressWindow> window_;
};

// The command's window, which the steps' displays show in.
QPointer<ProgressWindow>& commandWindow() {
    static QPointer<ProgressWindow> window;
    return window;
}

CommandProgress*& currentCommand() {
    static CommandProgress* command = nullptr;
    return command;
}

// A step's display in the command's window: the window stays when the step ends. Once
// the user has closed it, each update tells the step to stop again, whatever it cleared.
class StepProgress : public ProgressSink {
public:
    StepProgress(EngineHost& host, const QString& caption, const QString& text) : host_(host) {
        if (!live()) {
            host_.setCancel(true);
            return;
        }
        window()->setWindowTitle(caption.isEmpty() ? window()->windowTitle() : caption);
        if (!text.isEmpty())
            window()->setText(text);
        window()->showBusy();  // the step's amount comes with its range
    }
    void setText(const QString& text) override {
        if (live())
            window()->setText(text);
        else
            host_.setCancel(true);
    }
    void setRange(int minimum, int maximum) override {
        if (live())
            window()->setRange(minimum, maximum);
        else
            host_.setCancel(true);
    }
    void setValue(int value) override {
        if (live())
            window()->setValue(value);
        else
            host_.setCancel(true);
    }

private:
    static ProgressWindow* window() { return commandWindow().data(); }
    static bool live() { return window() && window()->isVisible(); }

    EngineHost& host_;
};

}  // namespace

std::unique_ptr<ProgressSink> OpenProgressWindow(EngineHost& host, const QString& caption, const QString& text,
                                                 QWidget* parent) {
    if (currentCommand())
        return std::make_unique<StepProgress>(host, caption, text);
    return std::make_unique<WindowProgress>(host, caption, text, parent);
}

CommandProgress::CommandProgress(EngineHost& host, const QString& caption, const QString& text, QWidget* parent)
    : host_(host), outer_(currentCommand()) {
    if (outer_) {
        own_ = std::make_unique<StepProgress>(host, caption, text);
    } else {
        auto window = std::make_unique<WindowProgress>(host, caption, text, parent);
        commandWindow() = window->window();
        own_ = std::move(window);
    }
    currentCommand() = this;
}

CommandProgress::~CommandProgress() {
    currentCommand() = outer_;
    if (outer_)
        return;
    own_.reset();
    commandWindow() = nullptr;
    host_.setCancel(false);  // the stop, if any, was this command's
}

void CommandProgress::setText(const QString& text) {
    if (closed())  // a closed window is not loaded again: the stop stands
        return;
    own_->setText(text);
    commandWindow()->showBusy();  // a step of no display of its own tells no amount
}

bool CommandProgress::closed() const { return !commandWindow() || !commandWindow()->isVisible(); }
