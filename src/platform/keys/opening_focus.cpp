/*
 * Gives a frame or window the focus each time the program shows it. A focus_on_open object, made a
 * child of the area, filters the area's own events; a non-spontaneous Show queues take_focus so it
 * runs after the opening command returns. take_focus tries the chosen control, then a focus
 * already on a shown, enabled non-button inside the area, then the area's first entry. watch makes
 * at most one filter per area, found again among the area's children.
 */
#include "platform/keys/opening_focus.h"

#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include "platform/keys/focus_places.h"

namespace {

class focus_on_open : public QObject {
public:
    explicit focus_on_open(QWidget* area) : QObject(area), area_(area) { area->installEventFilter(this); }

    static focus_on_open* of(QWidget* area) {
        for (QObject* o : area->children())
            if (auto* f = dynamic_cast<focus_on_open*>(o)) return f;
        return nullptr;
    }
    void choose(QWidget* control) { chosen_ = control; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == area_ && e->type() == QEvent::Show && !e->spontaneous())
            QMetaObject::invokeMethod(this, [this] { take_focus(); }, Qt::QueuedConnection);
        return false;
    }

private:
    void take_focus() {
        // The area may have hidden again before the queued call ran.
        if (!area_->isVisible()) return;
        if (chosen_ && chosen_->isVisible() && chosen_->isEnabled()) {
            focus_by_key(chosen_);
            return;
        }
        const QWidget* f = area_->window()->focusWidget();
        if (f && f != area_ && area_->isAncestorOf(f) && f->isVisible() && f->isEnabled() &&
            !qobject_cast<const QPushButton*>(f)) {
            // The entry the command chose shows that it has the focus.
            area_->window()->setAttribute(Qt::WA_KeyboardFocusChange);
            return;
        }
        if (QWidget* entry = first_entry(area_)) focus_by_key(entry);
    }

    QWidget* area_;
    // A deleted chosen control reads as null, so the next rule takes over.
    QPointer<QWidget> chosen_;
};

}  // namespace

void opening_focus::watch(QWidget* area) {
    // Checking of() first keeps repeated calls from stacking filters on one area.
    if (area && !focus_on_open::of(area)) new focus_on_open(area);
}

void opening_focus::choose(QWidget* area, QWidget* control) {
    if (!area) return;
    watch(area);
    focus_on_open::of(area)->choose(control);
}
