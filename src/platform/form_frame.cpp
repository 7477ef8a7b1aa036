#include "platform/form_frame.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <QVariant>
#include <algorithm>
#include <vector>

#include "platform/cut_text.h"

namespace {

// Marks a tip set to show a cut text whole.
constexpr char cut_tip[] = "brevanta_cut_tip";

// Shows `text` as the tip of `w` while it is cut, and takes back a tip of
// ours when it is not.
void set_cut_tip(QWidget* w, bool cut, const QString& text) {
    if (cut) {
        if (w->toolTip() != text) w->setToolTip(text);
        w->setProperty(cut_tip, true);
    } else if (w->property(cut_tip).toBool()) {
        w->setToolTip(QString());
        w->setProperty(cut_tip, false);
    }
}

bool is_cut(const QLabel* l) { return !l->wordWrap() && l->width() < l->sizeHint().width(); }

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
    // The width that shows every text whole, at least the least width.
    int whole_width() const { return std::max({texts_need(), caption_need(), least_}); }
    void set_least(int px) {
        least_ = px;
        fit();
    }
    void set_most(int px) {
        most_ = px;
        fit();
    }
    void set_text_room(int px) {
        text_room_ = px;
        fit();
    }
    // The room for the caption's text at the frame's present width.
    int caption_room() const { return frame_->width() - (caption_need() - caption_text_width()); }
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
        if (e->type() == QEvent::Paint && o != frame_)
            if (auto* l = qobject_cast<QLabel*>(o); l && is_cut(l)) {
                // The label's text cut short, where and as the label draws it.
                QPainter p(l);
                const int flags = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
                l->style()->drawItemText(&p, l->contentsRect(), flags, l->palette(), l->isEnabled(), shown_text(l),
                                         l->foregroundRole());
                return true;
            }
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
    // The width the shown labels, the inner frames and, for a form_frame,
    // the caption need.
    int texts_need() const;
    int caption_need() const;
    int caption_text_width() const { return frame_->fontMetrics().horizontalAdvance(frame_->title()); }

    QGroupBox* frame_;
    int least_;
    int most_ = 0;
    int text_room_ = frame_text_room;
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
    return r.right() + 1 + std::max(r.left(), text_room_);
}

// A label that sets the frame's width: shown, on one line.
bool counts(const QLabel* l) { return !l->isHidden() && !l->wordWrap(); }

int frame_fit::texts_need() const {
    frame_->ensurePolished();
    int need = 0;
    for (const QLabel* l : frame_->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (counts(l)) need = std::max(need, l->x() + l->sizeHint().width() + text_room_);
    for (const QGroupBox* inner : frame_->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
        if (!inner->isHidden()) need = std::max(need, inner->x() + inner->width() + text_room_);
    // Only a form_frame can show its caption cut.
    if (dynamic_cast<form_frame*>(frame_)) need = std::max(need, caption_need());
    return need;
}

void frame_fit::fit() {
    if (busy_) return;
    busy_ = true;
    frame_->ensurePolished();
    const auto labels = frame_->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    auto* captioned = dynamic_cast<form_frame*>(frame_);

    int need = texts_need();
    if (most_ > 0) need = std::min(need, most_);
    if (!captioned) need = std::max(need, caption_need());
    need = std::max(need, least_);

    const bool changed = need != frame_->width();
    if (changed) frame_->resize(need, frame_->height());

    // Each label holds its whole text and ends inside the right border; one
    // that has no room for its whole text shows it cut, whole as its tip.
    const int right = frame_->width() - 1;
    for (QLabel* l : labels) {
        if (!counts(l)) continue;
        l->installEventFilter(this);
        const int hint = l->sizeHint().width();
        const int room = frame_->width() - text_room_ - l->x();
        int w = l->width();
        if (hint > room)
            w = std::max(1, room);
        else if (w < hint)
            w = hint;
        else if (l->x() + w > right)
            w = std::max(hint, right - l->x());
        if (w != l->width()) l->resize(w, l->height());
        set_cut_tip(l, is_cut(l), l->text());
    }
    if (captioned) set_cut_tip(frame_, captioned->shown_title() != frame_->title(), frame_->title());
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

void set_most_width(QGroupBox* frame, int pixels) {
    if (frame_fit* f = frame_fit::of(frame)) f->set_most(pixels);
}

int whole_width(const QGroupBox* frame) {
    const frame_fit* f = frame_fit::of(frame);
    return f ? f->whole_width() : frame->width();
}

void set_text_room(QGroupBox* frame, int pixels) {
    if (frame_fit* f = frame_fit::of(frame)) f->set_text_room(pixels);
}

QString shown_text(const QLabel* label) {
    if (!is_cut(label)) return label->text();
    return cut_with_dots(label->fontMetrics(), label->text(), label->contentsRect().width());
}

void on_width_change(QGroupBox* frame, std::function<void()> fn) {
    if (frame_fit* f = frame_fit::of(frame)) f->add_watcher(std::move(fn));
}

void form_frame::setTitle(const QString& title) {
    QGroupBox::setTitle(title);
    fit_frame(this);
}

QString form_frame::shown_title() const {
    const frame_fit* f = frame_fit::of(this);
    if (!f) return title();
    const int room = f->caption_room();
    const QFontMetrics fm = fontMetrics();
    return fm.horizontalAdvance(title()) <= room ? title() : cut_with_dots(fm, title(), room);
}

void form_frame::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    option.text = shown_title();
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
}
