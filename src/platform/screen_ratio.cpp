/*
 * Lets windows keep their images sharp on screens of any device pixel ratio. on_ratio_change hangs
 * a ratio_watch on the widget, which follows the widget's window to its screen and that screen's
 * logical DPI, and calls back only when the widget's ratio differs from the last one it saw.
 * ratio_image turns a logical size into enough device pixels, and logical_size turns an image's
 * pixels back into logical ones.
 */
#include "platform/screen_ratio.h"

#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cmath>

namespace {

// Watches the screen of a widget's window for a change of ratio.
class ratio_watch : public QObject {
public:
    ratio_watch(QWidget* w, std::function<void()> fn)
        : QObject(w), w_(w), seen_(w->devicePixelRatioF()), fn_(std::move(fn)) {
        // The Show event is the first moment the window handle exists, so a widget not yet visible
        // is picked up there.
        w->installEventFilter(this);
        if (w->isVisible()) follow_window();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == w_ && e->type() == QEvent::Show) {
            follow_window();
            check();
        }
        return false;
    }

private:
    // The window handle exists once the window is shown; it tells when the
    // window moves to another screen.
    void follow_window() {
        QWindow* h = w_->window()->windowHandle();
        // Without a handle there is nothing to follow yet; the same handle is already connected,
        // and connecting again would call check twice.
        if (!h || h == window_) return;
        // The old window's screenChanged must not keep calling after the widget's top level window
        // was replaced.
        if (window_) disconnect(window_, nullptr, this, nullptr);
        window_ = h;
        connect(h, &QWindow::screenChanged, this, [this](QScreen*) {
            follow_screen();
            check();
        });
        follow_screen();
    }
    void follow_screen() {
        QScreen* s = window_ ? window_->screen() : nullptr;
        if (s == screen_) return;
        if (screen_) disconnect(screen_, nullptr, this, nullptr);
        screen_ = s;
        if (s) connect(s, &QScreen::logicalDotsPerInchChanged, this, [this] { check(); });
    }
    void check() {
        const qreal r = w_->devicePixelRatioF();
        // seen_ is set before fn_ runs, so a check reached again from inside fn_ does not call it
        // a second time.
        if (r == seen_) return;
        seen_ = r;
        fn_();
    }

    QWidget* w_;
    qreal seen_;
    std::function<void()> fn_;
    QPointer<QWindow> window_;
    QPointer<QScreen> screen_;
};

}  // namespace

// The watch is a child of w and so is deleted with it; the caller keeps no handle and cannot
// remove it.
void on_ratio_change(QWidget* w, std::function<void()> fn) { new ratio_watch(w, std::move(fn)); }

QImage ratio_image(QSize logical, qreal ratio, QImage::Format format) {
    // For 101 logical pixels at 1.5 the product 151.5 becomes 152; the small subtraction keeps a
    // product that floating point puts a hair above a whole number, such as 200, from becoming
    // 201.
    const int w = static_cast<int>(std::ceil(logical.width() * ratio - 1e-9));
    const int h = static_cast<int>(std::ceil(logical.height() * ratio - 1e-9));
    // A zero or negative logical size still gives a one by one image rather than an empty one.
    QImage img(std::max(w, 1), std::max(h, 1), format);
    img.setDevicePixelRatio(ratio);
    return img;
}

QSize logical_size(const QImage& image) {
    const qreal r = image.devicePixelRatio();
    // Rounding to nearest undoes ratio_image's rounding up: 152 pixels at 1.5 gives 101.33, hence
    // 101.
    return QSize(static_cast<int>(std::lround(image.width() / r)), static_cast<int>(std::lround(image.height() / r)));
}
