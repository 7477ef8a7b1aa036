#include "platform/form_frame.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <algorithm>
#include <vector>

namespace {

// Room between the end of a text and the frame's right edge (border
// included), in pixels.
constexpr int text_room = 4;

// The fitter of one frame. It is the frame's layout, because a label tells
// its parent's layout when its text, font or visibility changes; it places
// nothing itself. It also paints the frame's background.
class frame_fit : public QLayout {
public:
    explicit frame_fit(QGroupBox* frame) : QLayout(frame), frame_(frame), least_(frame->width()) {
        setSizeConstraint(QLayout::SetNoConstraint);
        frame->installEventFilter(this);
    }

    static frame_fit* of(const QGroupBox* frame) { return frame ? dynamic_cast<frame_fit*>(frame->layout()) : nullptr; }

    void fit();
    void set_least(int px) {
        least_ = px;
        fit();
    }
    void add_watcher(std::function<void()> fn) { watchers_.push_back(std::move(fn)); }

    void invalidate() override {
        QLayout::invalidate();
        fit();
    }
    void addItem(QLayoutItem* item) override { delete item; }
    QLayoutItem* itemAt(int) const override { return nullptr; }
    QLayoutItem* takeAt(int) override { return nullptr; }
    int count() const override { return 0; }
    QSize sizeHint() const override { return {}; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == frame_) {
            switch (e->type()) {
            case QEvent::Paint: {
                // Under the style's border and caption, which draw next.
                QPainter p(frame_);
                p.fillRect(frame_->rect(), frame_->palette().brush(QPalette::Window));
                break;
            }
            case QEvent::ShowToParent:
            case QEvent::FontChange:
                fit();
                break;
            default:
                break;
            }
        }
        return QLayout::eventFilter(o, e);
    }

private:
    int caption_need() const;

    QGroupBox* frame_;
    int least_;
    bool busy_ = false;
    std::vector<std::function<void()>> watchers_;
};

// The caption's width with the same room on both sides of it.
int frame_fit::caption_need() const {
    if (frame_->title().isEmpty()) return 0;
    QStyleOptionGroupBox opt;
    opt.initFrom(frame_);
    // Wide enough that the style does not cut the caption to the frame.
    opt.rect.setWidth(std::max(frame_->width(), 1) * 4 + 1000);
    opt.text = frame_->title();
    opt.textAlignment = frame_->alignment();
    opt.lineWidth = 1;
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (frame_->isFlat()) opt.features |= QStyleOptionFrame::Flat;
    const QRect r = frame_->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, frame_);
    return r.right() + 1 + std::max(r.left(), text_room);
}

void frame_fit::fit() {
    if (busy_) return;
    busy_ = true;
    frame_->ensurePolished();
    const auto labels = frame_->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    auto counts = [](const QLabel* l) { return !l->isHidden() && !l->wordWrap(); };

    int need = std::max(least_, caption_need());
    for (const QLabel* l : labels)
        if (counts(l)) need = std::max(need, l->x() + l->sizeHint().width() + text_room);
    for (const QGroupBox* inner : frame_->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
        if (!inner->isHidden()) need = std::max(need, inner->x() + inner->width() + text_room);

    const bool changed = need != frame_->width();
    if (changed) frame_->resize(need, frame_->height());

    // Each label holds its whole text and ends inside the right border.
    const int right = frame_->width() - 1;
    for (QLabel* l : labels) {
        if (!counts(l)) continue;
        const int hint = l->sizeHint().width();
        int w = l->width();
        if (w < hint)
            w = hint;
        else if (l->x() + w > right)
            w = std::max(hint, right - l->x());
        if (w != l->width()) l->resize(w, l->height());
    }
    busy_ = false;

    if (changed) {
        for (const auto& fn : watchers_) fn();
        if (auto* outer = qobject_cast<QGroupBox*>(frame_->parentWidget()))
            if (frame_fit* f = of(outer)) f->fit();
    }
}

}  // namespace

void keep_whole(QGroupBox* frame) {
    if (!frame || frame->layout()) return;
    (new frame_fit(frame))->fit();
}

void fit_frame(QGroupBox* frame) {
    if (frame_fit* f = frame_fit::of(frame)) f->fit();
}

void set_least_width(QGroupBox* frame, int pixels) {
    if (frame_fit* f = frame_fit::of(frame)) f->set_least(pixels);
}

void on_width_change(QGroupBox* frame, std::function<void()> fn) {
    if (frame_fit* f = frame_fit::of(frame)) f->add_watcher(std::move(fn));
}

void form_frame::setTitle(const QString& title) {
    QGroupBox::setTitle(title);
    fit_frame(this);
}
