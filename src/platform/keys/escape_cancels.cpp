#include "platform/keys/escape_cancels.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QShortcut>
#include <QWidget>
#include <vector>

namespace {

// Whether a popup (a list's open list, a menu) was up when the Escape being
// pressed came. A list closes its popup as Qt asks whether the key is a
// shortcut, before the shortcut is looked up: the key is the popup's, not
// the frame's. One press may be asked about more than once (the same time
// stamp); its release ends it.
class popup_watch : public QObject {
public:
    popup_watch() : QObject(qApp) {}
    bool escape_was_for_a_popup() const { return popup_; }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        const auto type = e->type();
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyRelease) return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        if (!k->matches(QKeySequence::Cancel)) return false;
        if (type == QEvent::KeyRelease) {
            if (!k->isAutoRepeat()) pressed_ = false;
            return false;
        }
        const bool popup = QApplication::activePopupWidget() != nullptr;
        if (pressed_ && k->timestamp() == stamp_)
            popup_ = popup_ || popup;
        else
            popup_ = popup;
        pressed_ = true;
        stamp_ = k->timestamp();
        return false;
    }

private:
    bool pressed_ = false;
    quint64 stamp_ = 0;
    bool popup_ = false;
};

QPointer<popup_watch>& watch() {
    static QPointer<popup_watch> w;
    return w;
}

void escape_in(QWidget* window);

// The Cancel of one area; a child of the area, so it goes with it. The
// area's Escape shortcut lives only while the area is shown; all of them
// hand the key to escape_in, which picks the area that takes it.
class escape_entry : public QObject {
public:
    escape_entry(QWidget* area, std::function<bool()> can, std::function<void()> run)
        : QObject(area), area_(area), can_(std::move(can)), run_(std::move(run)) {
        auto* key = new QShortcut(QKeySequence::Cancel, area);
        key->setContext(Qt::WindowShortcut);
        // Two areas of one window shown at once make the key ambiguous to Qt;
        // the choice is made here either way.
        auto pick = [area] { escape_in(area->window()); };
        connect(key, &QShortcut::activated, this, pick);
        connect(key, &QShortcut::activatedAmbiguously, this, pick);
    }

    void set(std::function<bool()> can, std::function<void()> run) {
        can_ = std::move(can);
        run_ = std::move(run);
    }
    QWidget* area() const { return area_; }
    bool can() const { return can_ && can_(); }
    void run() const { run_(); }

private:
    QWidget* area_;
    std::function<bool()> can_;
    std::function<void()> run_;
};

// Whether area a stands above area b: inside it, or a later sibling.
bool above(const QWidget* a, const QWidget* b) {
    if (b->isAncestorOf(a)) return true;
    const QWidget* parent = a->parentWidget();
    if (!parent || parent != b->parentWidget()) return false;
    const QObjectList& order = parent->children();
    return order.indexOf(const_cast<QWidget*>(a)) > order.indexOf(const_cast<QWidget*>(b));
}

// The escape entries among the children of `root` (they carry no
// meta-object of their own, so findChildren cannot tell them apart).
std::vector<escape_entry*> entries_of(const QObject* root, Qt::FindChildOptions options) {
    std::vector<escape_entry*> found;
    for (QObject* o : root->findChildren<QObject*>(QString(), options))
        if (auto* e = dynamic_cast<escape_entry*>(o)) found.push_back(e);
    return found;
}

void escape_in(QWidget* window) {
    if (watch() && watch()->escape_was_for_a_popup()) return;
    std::vector<escape_entry*> frames;
    escape_entry* whole = nullptr;
    for (escape_entry* e : entries_of(window, Qt::FindChildrenRecursively)) {
        QWidget* area = e->area();
        if (area->window() != window || !area->isVisible()) continue;
        if (area == window)
            whole = e;
        else
            frames.push_back(e);
    }
    const QWidget* focus = QApplication::focusWidget();
    escape_entry* holder = nullptr;
    for (escape_entry* e : frames)
        if (focus && (e->area() == focus || e->area()->isAncestorOf(focus)) &&
            (!holder || holder->area()->isAncestorOf(e->area())))
            holder = e;
    if (holder) {
        if (holder->can()) holder->run();
        return;
    }
    escape_entry* top = nullptr;
    for (escape_entry* e : frames)
        if (e->can() && (!top || above(e->area(), top->area()))) top = e;
    if (top)
        top->run();
    else if (whole && whole->can())
        whole->run();
}

}  // namespace

void escape_cancels::set(QWidget* area, std::function<bool()> can, std::function<void()> run) {
    if (!area) return;
    const auto entries = entries_of(area, Qt::FindDirectChildrenOnly);
    if (!entries.empty())
        entries.front()->set(std::move(can), std::move(run));
    else
        new escape_entry(area, std::move(can), std::move(run));
}

QObject* escape_cancels::make_popup_filter() {
    if (!watch()) watch() = new popup_watch;
    return watch();
}
