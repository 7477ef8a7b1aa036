#include "mainwin/rifle_manage.h"

#include <QAction>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>

#include "common/numtext.h"
#include "mainwin/new_rifle.h"
#include "mainwin/results_area.h"
#include "mainwin/shown_rifle.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/form_keys.h"
#include "rifles/store.h"
#include "rifles/store_failure.h"
#include "platform/help_viewer.h"
#include "platform/text_util.h"

// A reading whose cartridge has been deleted still goes with its rifle.
const QString rifle_manage::missing_cartridge = QStringLiteral("Deleted cartridge");
// A reading whose row cannot be read, and the mark of a cartridge whose
// weight cannot be read: listed all the same, and deleted with the rifle.
const QString rifle_manage::damaged_reading = QStringLiteral("Damaged chrono data");
const QString rifle_manage::damaged_mark = QString::fromLatin1(::damaged_mark);

rifle_manage::rifle_manage(mainform& mf) : m(mf) {
    canvas* sf = m.surface();
    frm_chrono_delete = new QGroupBox(QStringLiteral("Chrono data will be lost for these cartridges:"), sf);
    frm_chrono_delete->setObjectName("frm_chrono_delete");
    help_viewer::set_help_context(frm_chrono_delete, help_ctx::delete_rifle);
    frm_chrono_delete->setAutoFillBackground(true);
    frm_chrono_delete->setStyleSheet(QStringLiteral(
        "QGroupBox#frm_chrono_delete { font: bold 9pt 'Arial'; border: 1px solid #808080; margin-top: 8px; }"
        "QGroupBox#frm_chrono_delete::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; color: #ff0000; }"));
    sf->place(frm_chrono_delete, 1620, 2775, 4605, 1455);

    lst_chrono_delete = new QListWidget(frm_chrono_delete);
    lst_chrono_delete->setObjectName("lst_chrono_delete");
    lst_chrono_delete->setSortingEnabled(false);
    // A rifle may have thousands of readings: the lines are laid out a batch
    // at a time, so the frame shows at once and stays responsive meanwhile.
    lst_chrono_delete->setLayoutMode(QListView::Batched);
    sf->place(lst_chrono_delete, 555, 240, 3495, 645);

    btn_chrono_delete_OK_button = new QPushButton(QStringLiteral("OK"), frm_chrono_delete);
    btn_chrono_delete_OK_button->setObjectName("btn_chrono_delete_OK");
    sf->place(btn_chrono_delete_OK_button, 1380, 930, 555, 435);
    btn_chrono_delete_cancel_button = new QPushButton(QStringLiteral("CANCEL"), frm_chrono_delete);
    btn_chrono_delete_cancel_button->setObjectName("btn_chrono_delete_cancel");
    sf->place(btn_chrono_delete_cancel_button, 2340, 930, 765, 435);
    for (QWidget* w : std::initializer_list<QWidget*>{lst_chrono_delete, btn_chrono_delete_OK_button,
                                                      btn_chrono_delete_cancel_button})
        w->setFont(arial(8.25, false));
    frm_chrono_delete->hide();

    QObject::connect(btn_chrono_delete_OK_button, &QPushButton::clicked, btn_chrono_delete_OK_button,
                     [this] { btn_chrono_delete_OK(); });
    QObject::connect(btn_chrono_delete_cancel_button, &QPushButton::clicked, btn_chrono_delete_cancel_button,
                     [this] { btn_chrono_delete_cancel(); });
    frame_keys(frm_chrono_delete, btn_chrono_delete_cancel_button);
    m.on_command(QStringLiteral("mnu_edit_rifle_name"), [this] { mnu_edit_rifle_name(); });
    m.on_command(QStringLiteral("mnu_file_delete"), [this] { mnu_file_delete(); });
}

QString rifle_manage::chrono_line(const chrono_cartridge& c) {
    if (!c.readable) return damaged_reading;
    if (!c.found) return missing_cartridge;
    // Named as its box names it, marked when it cannot be used; a weight
    // that cannot be read is left out.
    cartridge_row k;
    k.manufacturer = c.manufacturer;
    k.Type = c.Type;
    k.bullet = c.bullet;
    k.Weight = c.Weight.value_or(0);
    k.damaged = c.damaged || !c.Weight;
    const QString line = shown_name(cartridge_name(k));
    return k.damaged ? line + damaged_mark : line;
}

void rifle_manage::mnu_edit_rifle_name() {
    session& s = m.s;
    if (s.ui.panel_open) return;
    if (s.rifle.rifle_name == demo_rifle_name) {
        m.dlg.msgbox(QStringLiteral("Can't edit the Demonstration Rifle"), 48, QStringLiteral("Edit Rifle Name"));
        return;
    }
    s.ui.new_rifle_name = m.dlg.inputbox(QStringLiteral("Enter name you want to give this rifle"),
                                         QStringLiteral("Rifle Name"));
    if (s.ui.new_rifle_name.isEmpty()) return;
    s.ui.new_rifle_name = left_whole(s.ui.new_rifle_name, new_rifle_group::max_name_length);
    const std::string name = s.ui.new_rifle_name.toStdString();

    bool exists = false;
    if (!store_step(m, [&] { exists = s.db->rifle_name_exists(name); })) return;
    if (exists) {
        m.dlg.msgbox(QStringLiteral("This name already exists."), 0);
        return;
    }
    // The row takes its name from the summary box; a failed write puts the
    // old name back everywhere.
    shown_rifle_guard shown(m);
    m.summary_box()->setTitle(s.ui.new_rifle_name);
    s.rifle.rifle_name = name;
    s.settings.last_rifle = s.ui.new_rifle_name;
    auto* writer = m.group<new_rifle_group>();
    // A name another copy of the program has given a rifle meanwhile is
    // refused as one taken before.
    if (writer && writer->save_rifle(QStringLiteral("This name already exists."))) shown.commit();
}

void rifle_manage::mnu_file_delete() {
    session& s = m.s;
    if (s.ui.panel_open) return;
    // The caption shows the name; the name as it is stored tells the
    // demonstration rifle.
    const QString caption = m.summary_box()->title();
    if (s.rifle.rifle_name == demo_rifle_name) {
        m.dlg.msgbox(QStringLiteral("Can't delete the Demonstration Rifle"), 48, QStringLiteral("Delete Rifle"));
        return;
    }
    m.results()->hide_graphic();

    if (!s.ui.chrono_loss_ok) {
        if (s.active.active_on) {
            m.dlg.msgbox(QStringLiteral("Can't delete a rifle with an Active Cartridge"), 48,
                         QStringLiteral("Delete Rifle"));
            return;
        }
        if (!s.options.edits_unlocked) {
            m.dlg.msgbox(QStringLiteral("You must Enable Edit Save in the Password\r\n"
                                        "selection of the Options Menu to delete a rifle."),
                         0, QStringLiteral("Delete Rifle"));
            return;
        }
        // Another rifle under the key is refused before its readings are
        // listed or anything is asked.
        std::vector<chrono_cartridge> rows;
        if (!store_step(m, [&] {
                s.db->check_rifle_unchanged(s.rifle.rifle_id, s.rifle.stored);
                rows = s.db->chrono_cartridges(s.rifle.rifle_id);
            }))
            return;
        QStringList lines;
        lines.reserve(static_cast<qsizetype>(rows.size()));
        for (const chrono_cartridge& row : rows) lines << chrono_line(row);
        if (!lines.isEmpty()) {
            // The frame's OK or CANCEL decides.
            lst_chrono_delete->clear();
            lst_chrono_delete->addItems(lines);
            frm_chrono_delete->show();
            frm_chrono_delete->raise();
            s.ui.panel_open = true;
            return;
        }
        if (m.dlg.msgbox(QStringLiteral("Do you want to FOREVER delete the rifle ") + caption + QStringLiteral("?"),
                         20, QStringLiteral("Delete Rifle")) != btn_yes)
            return;
    }

    // The rifle's chronograph rows go with it, in one transaction, by key: a
    // row another copy of the program has deleted already leaves nothing to
    // keep, and the delete ends as any other.
    if (!store_step(m, [&] { s.db->delete_rifle(s.rifle.rifle_id, s.rifle.stored); })) {
        // The rifle and its chrono rows stay, and so does the rifle shown.
        s.ui.chrono_loss_ok = false;
        return;
    }
    m.hide_summary();
    s.ui.chrono_loss_ok = false;
    m.click(QStringLiteral("mnu_options_elev_zero"));
    m.click(QStringLiteral("mnu_options_clear_moa"));

    app_settings& st = s.settings;
    st.last_rifle = st.prev_rifle;
    st.last_rifle_id = st.prev_rifle_id;
    st.prev_rifle.clear();
    st.prev_rifle_id = 0;
}

void rifle_manage::btn_chrono_delete_OK() {
    frm_chrono_delete->hide();
    m.s.ui.panel_open = false;
    m.s.ui.chrono_loss_ok = true;
    mnu_file_delete();
    // The consent is good for this delete only.
    m.s.ui.chrono_loss_ok = false;
}

void rifle_manage::btn_chrono_delete_cancel() {
    m.s.ui.chrono_loss_ok = false;
    frm_chrono_delete->hide();
    m.s.ui.panel_open = false;
}

REGISTER_COMMAND_GROUP(rifle_manage, 80);
