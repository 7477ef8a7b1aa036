#include "mainwin/select_rifle.h"
#include "mainwin/comp_cmds.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <limits>

#include "ballistic/compensation.h"
#include "ballistic/searches.h"
#include "common/numtext.h"
#include "mainwin/elev_clicks.h"
#include "mainwin/results_area.h"
#include "platform/canvas.h"
#include "platform/cut_text.h"
#include "platform/dialogs.h"
#include "platform/form_keys.h"
#include "rifles/store.h"
#include "mainwin/shown_rifle.h"
#include "rifles/store_failure.h"
#include "platform/help_viewer.h"
#include "platform/text_util.h"

namespace {


QDate to_qdate(const std::chrono::year_month_day& d) {
    return QDate(int(d.year()), unsigned(d.month()), unsigned(d.day()));
}

}  // namespace

struct select_rifle_group::stored {
    std::int32_t gun_ID = 0;
    row_copy named;  // the rifle's row, its Name read alone
    rifle_row rifle;
    chamber_row chamber;
    cartridge_row cartridge;
    std::optional<chrono_row> chrono;
    bool chrono_damaged = false;
};

select_rifle_group::select_rifle_group(mainform& mf) : m(mf) {
    canvas* sf = m.surface();
    frm_select_rifle = new QGroupBox(QStringLiteral("Select Rifle"), sf);
    frm_select_rifle->setObjectName("frm_select_rifle");
    help_viewer::set_help_context(frm_select_rifle, help_ctx::select_rifle);
    frm_select_rifle->setAutoFillBackground(true);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    frm_select_rifle->setFont(f);
    sf->place(frm_select_rifle, 2160, 1725, 2535, 1815);

    // A name too long for the closed list is cut short with "...", the
    // whole name in the open list and as the list's tip.
    list_select_rifle = new cut_list(frm_select_rifle);
    list_select_rifle->setObjectName("list_select_rifle");
    list_select_rifle->setEditable(false);
    sf->place(list_select_rifle, 120, 720, 2295, 315);

    sel_rifle_OK_button = new QPushButton(QStringLiteral("OK"), frm_select_rifle);
    sel_rifle_OK_button->setObjectName("sel_rifle_OK");
    sf->place(sel_rifle_OK_button, 240, 1200, 855, 495);

    btn_sel_rifle_cancel_button = new QPushButton(QStringLiteral("CANCEL"), frm_select_rifle);
    btn_sel_rifle_cancel_button->setObjectName("btn_sel_rifle_cancel");
    sf->place(btn_sel_rifle_cancel_button, 1440, 1200, 855, 495);

    frm_select_rifle->hide();

    QObject::connect(list_select_rifle, &QComboBox::activated, sel_rifle_OK_button,
                     [this] { sel_rifle_OK_button->setFocus(); });
    QObject::connect(sel_rifle_OK_button, &QPushButton::clicked, sel_rifle_OK_button, [this] { sel_rifle_OK(); });
    QObject::connect(btn_sel_rifle_cancel_button, &QPushButton::clicked, btn_sel_rifle_cancel_button,
                     [this] { btn_sel_rifle_cancel(); });
    frame_keys(frm_select_rifle, btn_sel_rifle_cancel_button);
    m.on_command(QStringLiteral("mnu_selectrifle"), [this] { mnu_selectrifle(); });
}

void select_rifle_group::mnu_selectrifle() {
    session& s = m.s;
    if (s.ui.panel_open) return;
    if (s.active.active_on) {
        m.dlg.msgbox(QStringLiteral("Can't select a rifle with an Active Cartridge"), 48, QStringLiteral("Select Rifle"));
        return;
    }
    if (!fill_rifle_list()) return;
    m.results()->hide_graphic();
    frm_select_rifle->show();
    frm_select_rifle->raise();
    s.ui.panel_open = true;
}

bool select_rifle_group::fill_rifle_list() {
    std::vector<rifle_entry> rifles;
    if (!store_step(m, [&] { rifles = m.s.db->rifles(); })) return false;
    // The first rows read are offered, sorted by the name shown; each item
    // carries its rifle's key and stored name.
    if (rifles.size() > static_cast<size_t>(max_listed)) rifles.resize(max_listed);
    struct line {
        std::string shown;
        const rifle_entry* rifle;
    };
    std::vector<line> lines;
    lines.reserve(rifles.size());
    for (const rifle_entry& r : rifles) lines.push_back({shown_name(r.Name).toStdString(), &r});
    std::stable_sort(lines.begin(), lines.end(),
                     [](const line& a, const line& b) { return text_less_ignoring_case(a.shown, b.shown); });
    list_select_rifle->clear();
    for (const line& l : lines) {
        list_select_rifle->addItem(q(l.shown), QVariant(l.rifle->gun_ID));
        list_select_rifle->setItemData(list_select_rifle->count() - 1, q(l.rifle->Name), stored_name_role);
    }
    list_select_rifle->setCurrentIndex(-1);
    return true;
}

void select_rifle_group::btn_sel_rifle_cancel() {
    frm_select_rifle->hide();
    m.s.ui.panel_open = false;
}

void select_rifle_group::sel_rifle_OK() {
    if (list_select_rifle->currentText().isEmpty()) {
        clear_comp();
        return;
    }
    // The name as it is stored tells the demonstration rifle from a stored
    // rifle that only shows its name.
    if (list_select_rifle->currentData(stored_name_role).toString() == QLatin1String(demo_rifle_name)) {
        clear_comp();
        m.load_demo_rifle();
        return;
    }
    bool ok = false;
    const int key = list_select_rifle->currentData().toInt(&ok);
    if (!ok) return;
    const std::string listed = list_select_rifle->currentData(stored_name_role).toString().toStdString();
    const load_end end = load_rifle(key, listed);
    if (end != load_end::changed && end != load_end::missing) return;
    // Another copy of the program has deleted the rifle listed since the list
    // was filled, or put another under its key: nothing of that row is
    // shown, and the box naming the rifle listed stands over the list as it
    // is stored now.
    if (!fill_rifle_list()) btn_sel_rifle_cancel();
    report_store_failure(m, row_changed_error(row_changed_error::kind::rifle, key, row_copy{{}, listed},
                                              "load rifle: the rifle with key " + std::to_string(key) +
                                                  " is not the one listed"));
}

void select_rifle_group::select_last() {
    session& s = m.s;
    if (s.settings.last_rifle.isEmpty()) return;
    // The stored key is a number; only a whole number in the key range can name
    // a rifle. It reaches the database as a bound value.
    const double id = s.settings.last_rifle_id;
    load_end end = load_end::missing;
    if (std::isfinite(id) && id == std::floor(id) && id >= std::numeric_limits<std::int32_t>::min() &&
        id <= std::numeric_limits<std::int32_t>::max()) {
        // The rifle remembered: the row under its key must bear its name.
        end = load_rifle(static_cast<std::int32_t>(id), s.settings.last_rifle.toStdString());
    }
    if (end == load_end::loaded || end == load_end::damaged) return;
    m.hide_summary();
    // A database that could not be read, or a damaged row, has said so in its
    // own box.
    if (end == load_end::failed) return;
    m.dlg.msgbox(QStringLiteral("You can not select the rifle ") + shown_name(s.settings.last_rifle) +
                     QStringLiteral(".  It is not in your database.  Your Registry is corrupt.  Select a rifle to correct."),
                 16, QStringLiteral("Select Last Rifle"));
}

select_rifle_group::load_end select_rifle_group::read_rifle(std::int32_t gun_ID,
                                                            std::optional<std::string_view> listed, stored& in) {
    session& s = m.s;
    in.gun_ID = gun_ID;
    std::optional<row_copy> copy;
    bool found = false;
    bool damaged = false;
    bool changed = false;
    const bool read = store_step(m, [&] {
        try {
            copy = s.db->rifle_copy(gun_ID, listed);
            if (!copy) return;
            in.named = *copy;
            try {
                auto row = s.db->load_rifle(gun_ID, listed);
                if (!row) return;
                in.rifle = *row;
                check_rifle_values(in.rifle);
                // The rifle is stored, but its definition names a chamber or a
                // cartridge that is not: the definition is damaged.
                auto chamber = s.db->load_chamber(in.rifle.chamb_id);
                if (!chamber) throw bad_row_error("rifle " + std::to_string(gun_ID) + ": no chamber row");
                auto cart = s.db->load_cartridge(in.rifle.cart_ID);
                if (!cart) throw bad_row_error("rifle " + std::to_string(gun_ID) + ": no cartridge row");
                in.chamber = *chamber;
                in.cartridge = *cart;
                check_cartridge_values(in.cartridge);
                // A damaged reading takes nothing from the rifle: it is left out.
                const store::chrono_reading reading = s.db->sound_chrono(in.rifle.gun_ID, in.rifle.cart_ID);
                in.chrono = reading.row;
                in.chrono_damaged = reading.damaged;
                found = true;
            } catch (const bad_row_error&) {
                // Its box says what is damaged; the rifle is then made current
                // as a damaged rifle, so that it can be deleted.
                damaged = true;
                throw;
            }
        } catch (const row_changed_error&) {
            // The row under the key does not bear the name listed; the caller
            // says so, or shows no rifle.
            changed = true;
        }
    });
    if (changed) return load_end::changed;
    if (damaged && copy) return load_end::damaged;
    if (!read) return load_end::failed;
    if (!found) return load_end::missing;
    return load_end::loaded;
}

select_rifle_group::load_end select_rifle_group::load_rifle(std::int32_t gun_ID,
                                                            std::optional<std::string_view> listed) {
    stored in;
    const load_end end = read_rifle(gun_ID, listed, in);
    if (end != load_end::loaded && end != load_end::damaged) return end;
    // Only a rifle read whole resets the shooting conditions, the elevation
    // and the clicks: one refused or unread leaves them as they were. The
    // frame goes first: the elevation and clicks resets do nothing while a
    // panel is open.
    clear_comp();
    frm_select_rifle->hide();
    m.s.ui.panel_open = false;
    m.click(QStringLiteral("mnu_options_elev_zero"));
    m.click(QStringLiteral("mnu_options_clear_moa"));
    make_current(in, end);
    return end;
}

bool select_rifle_group::reload_shown() {
    const rifle_def& r = m.s.rifle;
    stored in;
    const load_end end = read_rifle(r.rifle_id, r.rifle_name, in);
    if (end != load_end::loaded && end != load_end::damaged) return false;
    clear_comp();
    // The commands' own resets do nothing under an input frame; the load is
    // the same with one up.
    m.group<elev_clicks>()->reset();
    make_current(in, end);
    return true;
}

void select_rifle_group::make_current(const stored& in, load_end end) {
    session& s = m.s;
    if (end == load_end::damaged) {
        m.show_damaged_rifle(in.gun_ID, in.named.name);
        // Its row as read, for the delete that is all it offers.
        s.rifle.stored = in.named;
        remember_current();
        return;
    }

    rifle_def& r = s.rifle;
    const rifle_row& row = in.rifle;
    const cartridge_row& c = in.cartridge;

    r.chamber_id = str_int(row.chamb_id);
    r.rifle_cart_id = row.cart_ID;
    r.rifle_id = row.gun_ID;
    m.summary_box()->setTitle(shown_name(row.Name));
    r.rifle_name = row.Name;
    m.summary("summary_chamber")->setText(shown_name(in.chamber.chamber));
    r.chamber_name = in.chamber.chamber;

    r.scope_height = row.scope;
    r.zero_temp = str_double(row.temp);
    r.zero_pressure = str_double(row.bp);
    m.summary("summary_scope")->setText(q(bare_single(row.scope)) + " in. scope height");

    r.zero_range = row.Z_yards;
    m.summary("summary_yards")
        ->setText(q(bare_double(row.Z_yards)) + " yd. sight in on " + mainform::short_date(to_qdate(row.z_date)));
    m.conditions_line_for_rifle();
    r.zero_date = row.z_date;

    const QString maker = shown_name(c.manufacturer) + " " + shown_name(c.Type);
    m.summary("summary_manu")->setText(maker);
    r.cart_maker_text = maker.toStdString();
    m.summary("summary_caliber")->setText(q(bare_double(in.chamber.caliber)) + " Caliber");
    r.cart_weight_text = bare_double(c.Weight);
    m.summary("summary_weight")->setText(q(r.cart_weight_text) + " gr.");
    m.summary("summary_bullet")->setText(shown_name(c.bullet) + " bullet");
    r.cart_bullet_text = c.bullet;
    r.rifle_mv = c.mv;
    m.summary("summary_mv")->setText(q(bare_double(r.rifle_mv)) + " ft/sec muzzle velocity");
    r.rifle_bc = widen_single(c.bc);
    m.summary("summary_bc")->setText(q(bare_single(c.bc)) + " Ballistic Coefficient");

    r.stored = row.stored;
    r.zero_angle = row.theta;
    r.group_shots = row.num_shots;
    r.group_sigma = row.sigma;

    // A velocity measured for this rifle and its own cartridge replaces the
    // catalogue's.
    if (in.chrono) {
        m.show_measured_velocity(in.chrono->mv, in.chrono->Date);
        s.active.mv_measured = false;
    }

    m.show_summary();
    remember_current();
    m.action(QStringLiteral("mnu_edit_rifle_active"))->setEnabled(false);
    // Over the rifle as it is loaded: the reading that is left out.
    if (in.chrono_damaged) m.dlg.msgbox(damaged_chrono_text(cartridge_name(c)), 16);
}

void select_rifle_group::remember_current() {
    session& s = m.s;
    // The name as it is stored; the caption shows it.
    const QString name = q(s.rifle.rifle_name);
    if (name != s.settings.last_rifle) {
        s.settings.prev_rifle = s.settings.last_rifle;
        s.settings.prev_rifle_id = static_cast<std::int32_t>(CInt(s.settings.last_rifle_id));
        s.settings.last_rifle = name;
        s.settings.last_rifle_id = s.rifle.rifle_id;
    }
}

void select_rifle_group::clear_comp() { m.group<comp_cmds>()->clear_comp(); }

REGISTER_COMMAND_GROUP(select_rifle_group, 70);
