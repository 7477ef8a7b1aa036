#include "mainwin/cartridge_cmds.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "common/numtext.h"
#include "common/rifle.h"
#include "mainwin/help_sound.h"
#include "mainwin/results_area.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/form_keys.h"
#include "platform/help_viewer.h"
#include "platform/list_fill.h"
#include "rifles/cartridge_lines.h"
#include "rifles/store.h"
#include "mainwin/shown_rifle.h"
#include "rifles/store_failure.h"
#include "platform/text_util.h"

namespace {


const QString delete_title = QStringLiteral("Delete Cartridge");

// The forms' own font; the design sizes of the controls are made for it.
QFont form_font() {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    return f;
}

}  // namespace

cartridge_cmds::cartridge_cmds(mainform& mf) : m(mf) {
    canvas* sf = m.surface();
    frm_delete_cartridge = new QGroupBox(QStringLiteral("Select Cartridge to Delete"), sf);
    frm_delete_cartridge->setObjectName("frm_delete_cartridge");
    frm_delete_cartridge->setAutoFillBackground(true);
    frm_delete_cartridge->setFont(form_font());
    help_viewer::set_help_context(frm_delete_cartridge, help_ctx::delete_cartridge);
    sf->place(frm_delete_cartridge, 1935, 2880, 4050, 3150);

    auto label = [&](const char* name, const QString& caption, int left, int top, int width, int height) {
        auto* l = new QLabel(caption, frm_delete_cartridge);
        l->setObjectName(name);
        sf->place(l, left, top, width, height);
        // A caption a little wider than its design width (this font runs a
        // little wider than the one the sizes were made for) keeps its place
        // and grows to the right.
        l->resize(std::max(l->width(), l->sizeHint().width()), l->height());
        return l;
    };
    auto list = [&](const char* name, int left, int top, int width, int height) {
        auto* c = new QComboBox(frm_delete_cartridge);
        c->setObjectName(name);
        c->setEditable(false);
        sf->place(c, left, top, width, height);
        return c;
    };
    auto button = [&](const char* name, const QString& caption, int left, int top) {
        auto* b = new QPushButton(caption, frm_delete_cartridge);
        b->setObjectName(name);
        sf->place(b, left, top, 855, 495);
        return b;
    };
    lbl_delete_chamber = label("lbl_delete_chamber", QStringLiteral("Chamber"), 675, 525, 630, 195);
    combo_delete_chamber = list("combo_delete_chamber", 1440, 480, 2415, 315);
    lbl_delete_manu = label("lbl_delete_manu", QStringLiteral("Manufacturer"), 390, 1170, 945, 195);
    combo_delete_manu = list("combo_delete_manu", 1440, 1080, 2415, 315);
    lbl_delete_bullet = label("lbl_delete_bullet", QStringLiteral("Weight, Type & Bullet"), 1260, 1455, 1530, 195);
    combo_delete_bullet = list("combo_delete_bullet", 75, 1680, 3915, 315);
    btn_delete_DELETE = button("btn_delete_DELETE", QStringLiteral("DELETE"), 840, 2520);
    btn_delete_cancel = button("btn_delete_cancel", QStringLiteral("CANCEL"), 2340, 2520);
    frm_delete_cartridge->hide();

    QObject::connect(combo_delete_chamber, &QComboBox::activated, frm_delete_cartridge,
                     [this] { combo_delete_chamber_click(); });
    QObject::connect(combo_delete_manu, &QComboBox::activated, frm_delete_cartridge,
                     [this] { combo_delete_manu_click(); });
    QObject::connect(combo_delete_bullet, &QComboBox::activated, frm_delete_cartridge,
                     [this] { combo_delete_bullet_click(); });
    QObject::connect(btn_delete_DELETE, &QPushButton::clicked, frm_delete_cartridge,
                     [this] { btn_delete_DELETE_click(); });
    QObject::connect(btn_delete_cancel, &QPushButton::clicked, frm_delete_cartridge,
                     [this] { btn_delete_cancel_click(); });
    frame_keys(frm_delete_cartridge, btn_delete_cancel);

    m.on_command(QStringLiteral("mnu_edit_add_cartridge"), [this] { mnu_edit_add_cartridge(); });
    m.on_command(QStringLiteral("mnu_edit_delete_cartridge"), [this] { mnu_edit_delete_cartridge(); });
}

// ---- Cartridge > Add ----

void cartridge_cmds::mnu_edit_add_cartridge() {
    session& s = m.s;
    if (s.ui.panel_open || !s.db) return;
    m.results()->hide_graphic();
    if (s.air.temp_factor * s.air.pressure_factor != 1) {
        const QString text =
            QStringLiteral("The compensation you have set will affect calculations when adding a cartridge.") +
            QStringLiteral("\n\r") +
            QStringLiteral("Unless you want to use these settings instead of Standard Temperature & Pressure, you "
                           "should Cancel.");
        if (m.dlg.msgbox(text, 49, QStringLiteral("Add Cartridge")) == btn_cancel) return;
    }
    add_cartridge w({addcart_, *s.db, s.air, m.dlg},
                    [this] {
                        if (auto* h = m.group<help_sound>()) h->help_search_from_window();
                    },
                    &m);
    const canvas* sf = m.surface();
    w.move(m.x() + sf->px(1200), m.y() + sf->px(250));
    if (on_add_window_shown) {
        QTimer::singleShot(0, &w, [this, &w] { on_add_window_shown(w); });
    }
    w.exec();
}

// ---- Cartridge > Delete ----

void cartridge_cmds::mnu_edit_delete_cartridge() {
    session& s = m.s;
    if (s.ui.panel_open || !s.db) return;
    if (!s.options.edits_unlocked) {
        m.dlg.msgbox(QStringLiteral("You must Enable Edit Save in the Password\r\nselection of the Options Menu to "
                                    "delete a rifle."),
                     0, delete_title);
        return;
    }
    // A frame that has nothing to list does not open, and the results stay.
    std::vector<chamber_row> chambers;
    if (!store_step(m, [&] { chambers = s.db->chambers(); })) return;
    m.results()->hide_graphic();
    frm_delete_cartridge->show();
    frm_delete_cartridge->raise();
    s.ui.panel_open = true;

    combo_delete_chamber->clear();
    for (const chamber_row& c : chambers) combo_delete_chamber->addItem(shown_name(c.chamber), QVariant(c.chamb_ID));
    combo_delete_chamber->setCurrentIndex(-1);

    lbl_delete_manu->setEnabled(false);
    lbl_delete_bullet->setEnabled(false);
    combo_delete_manu->setEnabled(false);
    combo_delete_bullet->setEnabled(false);
    btn_delete_DELETE->setEnabled(false);
    combo_delete_manu->clear();
    combo_delete_bullet->clear();
    combo_delete_chamber->setFocus();
}

void cartridge_cmds::combo_delete_chamber_click() {
    const int i = combo_delete_chamber->currentIndex();
    if (i < 0 || combo_delete_chamber->itemText(i).isEmpty()) return;
    combo_delete_manu->clear();
    const std::int32_t chamber = combo_delete_chamber->itemData(i).toInt();
    // The makers come sorted, so the list reads the same every time.
    std::vector<std::string> makers;
    if (!store_step(m, [&] { makers = m.s.db->added_manufacturers(chamber); })) return;
    if (!makers.empty()) {
        lbl_delete_bullet->setEnabled(true);
        combo_delete_manu->setEnabled(true);
        lbl_delete_manu->setEnabled(true);
        combo_delete_manu->setFocus();
        fill_names(combo_delete_manu, makers);
    } else {
        m.dlg.msgbox(QStringLiteral("No cartridges have been added for this chamber."), 0, QString());
    }
    btn_delete_DELETE->setEnabled(false);
}

void cartridge_cmds::combo_delete_manu_click() {
    const int mi = combo_delete_manu->currentIndex();
    // The maker as it is stored, which the rows are compared with.
    m.s.ui.delete_maker = mi < 0 ? QString() : q(chosen_name(combo_delete_manu));
    const int ci = combo_delete_chamber->currentIndex();
    if (m.s.ui.delete_maker.isEmpty() || ci < 0) return;
    const std::int32_t chamber = combo_delete_chamber->itemData(ci).toInt();

    combo_delete_bullet->clear();
    listed_.clear();
    if (!store_step(m, [&] { listed_ = m.s.db->added_cartridges(chamber); })) return;
    // A sorted list.
    fill_list(combo_delete_bullet, maker_lines(listed_, m.s.ui.delete_maker.toStdString(), &added_cartridge_line));

    combo_delete_bullet->setEnabled(true);
    lbl_delete_bullet->setEnabled(true);
    combo_delete_bullet->setFocus();
    btn_delete_DELETE->setEnabled(false);
}

void cartridge_cmds::refill_lists() {
    const int ci = combo_delete_chamber->currentIndex();
    if (ci < 0) return;
    const std::int32_t chamber = combo_delete_chamber->itemData(ci).toInt();
    const std::string maker = chosen_name(combo_delete_manu);
    std::vector<std::string> makers;
    if (!store_step(m, [&] { makers = m.s.db->added_manufacturers(chamber); })) makers.clear();
    fill_names(combo_delete_manu, makers);
    combo_delete_manu->setEnabled(!makers.empty());
    lbl_delete_manu->setEnabled(!makers.empty());
    combo_delete_bullet->clear();
    listed_.clear();
    btn_delete_DELETE->setEnabled(false);
    const int mi = combo_delete_manu->findData(q(maker));
    if (mi < 0) {
        // The maker has no cartridge of the chamber left: a maker is chosen
        // anew.
        m.s.ui.delete_maker.clear();
        combo_delete_bullet->setEnabled(false);
        lbl_delete_bullet->setEnabled(false);
        (makers.empty() ? combo_delete_chamber : combo_delete_manu)->setFocus();
        return;
    }
    combo_delete_manu->setCurrentIndex(mi);
    combo_delete_manu_click();
}

void cartridge_cmds::combo_delete_bullet_click() {
    btn_delete_DELETE->setEnabled(true);
    btn_delete_DELETE->setFocus();
}

void cartridge_cmds::btn_delete_DELETE_click() {
    session& s = m.s;
    const int i = combo_delete_bullet->currentIndex();
    if (i < 0) return;
    const std::int32_t k = combo_delete_bullet->itemData(i).toInt();
    // The cartridge as the list read it: nothing of another cartridge that
    // another copy of the program has put under the key is used, and nothing
    // is asked about it. It is the active cartridge only when it is the row
    // that was made active, not another under the same key.
    const row_copy as_listed = listed_copy(listed_, k);
    if (s.active.active_on && as_listed == s.active.cart_stored) {
        m.dlg.msgbox(QStringLiteral("Can't delete the Active Cartridge"), 48, delete_title);
        return;
    }
    if (k == demo_cart_id) {
        m.dlg.msgbox(QStringLiteral("You can't delete the cartridge used by the Demo rifle."), 48, delete_title);
        return;
    }
    const auto refuse_used = [this](const std::string& rifle) {
        m.dlg.msgbox(QStringLiteral("This cartridge is part of the definition of the Rifle ") + shown_name(rifle) +
                         QStringLiteral(".  You must DELETE this rifle before you can DELETE this cartridge."),
                     48, delete_title);
    };
    // A step on the cartridge chosen that finds another under its key (or
    // none) fills the chamber's makers and cartridges again, so that its box
    // stands over them as they are stored now.
    const auto refilled = [this](auto step) {
        return [this, step] {
            try {
                step();
            } catch (const row_changed_error&) {
                refill_lists();
                throw;
            }
        };
    };
    std::vector<std::string> users;
    if (!store_step(m, refilled([&] {
            s.db->check_cartridge_read(k, as_listed);
            users = s.db->rifles_using_cartridge(k);
        })))
        return;
    if (!users.empty()) {
        refuse_used(users.front());
    } else if (m.dlg.msgbox(QStringLiteral("Do you want to FOREVER delete this cartridge?"), 36, delete_title) ==
               btn_yes) {
        // The readings of stored rifles stay with their rifle; a later
        // cartridge never takes this key over, so they are never read again.
        // A rifle that another copy of the program has given this cartridge
        // meanwhile refuses the delete as above, and the frame closes as
        // then. A failed delete shows its box, and the cartridge stays in the
        // lists. One that another copy has deleted or replaced by another
        // cartridge under its key meanwhile is not deleted.
        bool in_use = false;
        const bool deleted = store_step_or<cartridge_in_use_error>(
            m, refilled([&] { s.db->delete_cartridge(k, as_listed); }),
            [&](const cartridge_in_use_error& e) {
                in_use = true;
                refuse_used(e.rifle());
            });
        if (!deleted && !in_use) return;
    }
    btn_delete_cancel_click();
}

void cartridge_cmds::btn_delete_cancel_click() {
    frm_delete_cartridge->hide();
    m.s.ui.panel_open = false;
}

REGISTER_COMMAND_GROUP(cartridge_cmds, 72);
