#include "mainwin/shown_rifle.h"

#include <QGroupBox>
#include <QLabel>
#include <utility>

#include "mainwin/mainform.h"

store_box_undo::store_box_undo(mainform& m, std::function<void()> undo)
    : m_(m), outer_(m.open_store_undo), undo_(std::move(undo)) {
    m.open_store_undo = this;
}

store_box_undo::~store_box_undo() { m_.open_store_undo = outer_; }

void store_box_undo::run() {
    if (auto undo = std::exchange(undo_, nullptr)) undo();
}

shown_rifle_guard::shown_rifle_guard(mainform& m)
    : m_(m),
      rifle_(m.s.rifle),
      active_(m.s.active),
      last_rifle_(m.s.settings.last_rifle),
      prev_rifle_(m.s.settings.prev_rifle),
      last_rifle_id_(m.s.settings.last_rifle_id),
      prev_rifle_id_(m.s.settings.prev_rifle_id),
      title_(m.summary_box()->title()),
      shown_(!m.summary_box()->isHidden()) {
    for (QLabel* l : m.summary_box()->findChildren<QLabel*>())
        lines_.push_back({l, l->text(), l->palette(), l->size(), l->isEnabled()});
}

shown_rifle_guard::~shown_rifle_guard() {
    if (!done_) restore();
}

void shown_rifle_guard::restore() {
    if (done_) return;
    done_ = true;
    session& s = m_.s;
    s.rifle = rifle_;
    s.active = active_;
    s.settings.last_rifle = last_rifle_;
    s.settings.last_rifle_id = last_rifle_id_;
    s.settings.prev_rifle = prev_rifle_;
    s.settings.prev_rifle_id = prev_rifle_id_;
    m_.summary_box()->setTitle(title_);
    for (const line& l : lines_) {
        if (!l.label) continue;
        l.label->setText(l.text);
        if (l.label->palette() != l.palette) l.label->setPalette(l.palette);
        l.label->resize(l.size);
        l.label->setEnabled(l.enabled);
    }
    if (shown_ != !m_.summary_box()->isHidden()) {
        if (shown_)
            m_.show_summary();
        else
            m_.hide_summary();
    }
    if (also_undo) also_undo();
}

void report_store_failure(mainform& m, const db_error& e) {
    if (m.open_store_undo) m.open_store_undo->run();
    report_store_failure(m.dlg, e);
}

void refusal_box(mainform& m, const QString& text, int style, const QString& title) {
    if (m.open_store_undo) m.open_store_undo->run();
    m.dlg.msgbox(text, style, title);
}
