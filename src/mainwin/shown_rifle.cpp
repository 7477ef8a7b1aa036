#include "mainwin/shown_rifle.h"

#include <QGroupBox>
#include <QLabel>
#include <utility>

#include "mainwin/active_cart.h"
#include "mainwin/comp_cmds.h"
#include "mainwin/elev_clicks.h"
#include "mainwin/mainform.h"
#include "mainwin/results_area.h"
#include "mainwin/select_rifle.h"
#include "rifles/store.h"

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
    // Only the rifle shown is loaded again, when its own copy was refused; a
    // cartridge or a reading refused, or a rifle listed, changes nothing of
    // it (the frame that listed the row fills its lists again itself).
    const auto* changed = dynamic_cast<const row_changed_error*>(&e);
    const rifle_def& r = m.s.rifle;
    if (changed && changed->which() == row_changed_error::kind::rifle && changed->key() == r.rifle_id &&
        !r.stored.empty() && changed->copy() == r.stored)
        show_what_is_stored(m);
    report_store_failure(m.dlg, e);
}

void show_what_is_stored(mainform& m) {
    session& s = m.s;
    if (!s.db || m.summary_box()->isHidden() || s.rifle.rifle_name == demo_rifle_name) return;
    auto* cart = m.group<active_cartridge_group>();
    // A rifle is loaded only without an active cartridge; the one active was
    // read for the rifle as it was.
    if (s.active.active_on) cart->clear_active();
    const std::string chamber = s.rifle.chamber_id;
    if (m.group<select_rifle_group>()->reload_shown()) {
        // The frame that picks a cartridge lists the chamber's cartridges of
        // a rifle that can be used.
        if (!cart->frm_cartridge2->isHidden() && (!m.rifle_usable() || s.rifle.chamber_id != chamber))
            cart->btn_cart_cancel();
        return;
    }
    // No row under the key bears the rifle's name: nothing of the rifle is
    // left to compute with, and its frames go with it.
    if (!cart->frm_cartridge2->isHidden()) cart->btn_cart_cancel();
    m.hide_summary();
    s.rifle = rifle_def{};
    m.group<elev_clicks>()->reset();
    m.group<comp_cmds>()->clear_comp();
    m.results()->hide_graphic();
}

void refusal_box(mainform& m, const QString& text, int style, const QString& title) {
    if (m.open_store_undo) m.open_store_undo->run();
    m.dlg.msgbox(text, style, title);
}
