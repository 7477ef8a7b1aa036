#include "mainwin/layout.h"

#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTableWidget>
#include <QToolBar>

#include "mainwin/comp_cmds.h"
#include "mainwin/elev_clicks.h"
#include "mainwin/results_area.h"
#include "mainwin/traj_graphic.h"
#include "mainwin/traj_table.h"
#include "mainwin/wind_lead.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/form_frame.h"
#include "platform/pointer.h"
#include "platform/sound_player.h"

namespace {

// The results area's sounds stay silent while one of these lives; the
// user's Sound choice is not touched.
class mute_sounds {
public:
    explicit mute_sounds(mainform& m) : m_(m), was_(m.sounds_muted) { m_.sounds_muted = true; }
    ~mute_sounds() { m_.sounds_muted = was_; }
    mute_sounds(const mute_sounds&) = delete;
    mute_sounds& operator=(const mute_sounds&) = delete;

private:
    mainform& m_;
    bool was_;
};

int twips(double v) { return static_cast<int>(v); }

// The design widths (twips) of the summary box and of the Active Cartridge
// frame, the least they have.
constexpr int summary_design_width = 2430;
constexpr int active_cart_design_width = 2550;

// Runs a function whenever one of the widgets it watches is shown or hidden.
class on_show_or_hide : public QObject {
public:
    explicit on_show_or_hide(std::function<void()> fn) : fn_(std::move(fn)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent) fn_();
        return false;
    }

private:
    std::function<void()> fn_;
};

}  // namespace

window_layout::window_layout(mainform& mf) : m(mf) {
    m.on_resize([this] { Form_Resize(); });
    // Every frame of the window paints its whole rectangle and keeps its
    // texts whole; the frames beside the summary box follow its width.
    for (QGroupBox* f : m.surface()->findChildren<QGroupBox*>()) keep_whole(f);
    // The frames beside it stand 25 twips over its right edge: its lines end
    // as far before them as before its own border.
    set_text_room(m.summary_box(), frame_text_room + m.surface()->px(25));
    on_width_change(m.summary_box(), [this] { follow_summary_box(); });
    if (auto* cart = m.surface()->findChild<QGroupBox*>(QStringLiteral("frm_active_cart")))
        on_width_change(cart, [this] { follow_active_cart(); });
    // The box has the room the frames shown beside it leave.
    frames_shown_ = std::make_unique<on_show_or_hide>([this] { limit_frames(); });
    for (QGroupBox* f : frames_beside_box()) {
        on_width_change(f, [this] { limit_frames(); });
        f->installEventFilter(frames_shown_.get());
    }
    limit_frames();
}

void window_layout::limit_frames() {
    // The summary box, the Active Cartridge frame beside it (25 twips over
    // its edge) and the settings sentences 30 twips right of that frame fit
    // the window's width; the box and the frames beside it end before the
    // wind picture and its speed, which keep their places whatever the
    // window's width, so they leave them clear maximized as at the normal
    // size. A text that can be shown whole is: the frames shown beside the
    // box take the room their texts need when the box keeps its design width
    // beside them, and the box the rest; frames that cannot show their texts
    // whole leave the box what it needs, down to their design width. A text
    // without room shows cut short.
    if (limiting_) {
        // A frame changed while the widths were set: they are set again.
        limit_again_ = true;
        return;
    }
    limiting_ = true;
    canvas* sf = m.surface();
    QGroupBox* box = m.summary_box();
    const auto* sentences = m.group<elev_clicks>();
    const wind_lead& wind = m.results()->wind();
    for (int round = 0; round < 4; ++round) {
        limit_again_ = false;
        // The window's inner width, which the surface takes once it is laid out.
        int room = m.width() - box->x() - (sentences ? sentences->widest_sentence() : 0) - sf->px(30) + sf->px(25);
        for (const QWidget* cloud : {static_cast<const QWidget*>(wind.image_cloud),
                                     static_cast<const QWidget*>(wind.lbl_cloud)})
            if (cloud) room = std::min(room, cloud->x() - box->x() + sf->px(25));
        int beside = 0;
        for (const QGroupBox* f : frames_beside_box())
            if (!f->isHidden()) beside = std::max(beside, whole_width(f));
        int box_room = room - sf->px(25);  // alone, without a frame over its edge
        if (beside > 0 && beside <= room - sf->px(summary_design_width))
            box_room = room - beside;
        else if (beside > 0)
            box_room = std::max(sf->px(summary_design_width),
                                std::min(whole_width(box), room - sf->px(active_cart_design_width)));
        set_most_width(box, box_room);
        for (QGroupBox* f : frames_beside_box()) set_most_width(f, room - box->width());
        if (!limit_again_) break;
    }
    limiting_ = false;
}

std::vector<QGroupBox*> window_layout::frames_beside_box() const {
    std::vector<QGroupBox*> frames;
    for (const char* name : {"frm_active_cart", "frm_compensation"})
        if (auto* f = m.surface()->findChild<QGroupBox*>(QLatin1String(name))) frames.push_back(f);
    return frames;
}

void window_layout::follow_summary_box() {
    canvas* sf = m.surface();
    results_area& a = *m.results();
    QGroupBox* box = m.summary_box();
    if (QWidget* cart = sf->findChild<QWidget*>(QStringLiteral("frm_active_cart")))
        sf->place(cart, twips(a.left_of(box) + a.width_of(box) - 25), twips(a.top_of(cart)));
    follow_active_cart();
}

void window_layout::follow_active_cart() {
    auto* comp = m.group<comp_cmds>();
    if (comp && !comp->frm_compensation->isHidden()) comp->place_comp();
    if (auto* sentences = m.group<elev_clicks>()) sentences->follow_anchor();
}

void window_layout::place_clicks_and_progress() {
    canvas* sf = m.surface();
    results_area& a = *m.results();
    if (auto* clicks = sf->findChild<QLabel*>(QStringLiteral("lbl_clicks")))
        sf->place(clicks, twips(m.width_twips() - a.width_of(clicks) - 200), 420);
    const double bar_left = a.inner_width() - a.width_of(a.working2) - 200;
    sf->place(a.working2, twips(bar_left), twips(a.top_of(a.working2)));
    sf->place(a.lbl_working2,
              twips(bar_left + a.width_of(a.working2) / 2 - a.width_of(a.lbl_working2) / 2),
              twips(a.top_of(a.lbl_working2)));
}

void window_layout::redraw_graphic_silently() {
    results_area& a = *m.results();
    const bool moa_shown = !a.lbl_MOA->isHidden();
    {
        mute_sounds quiet(m);
        if (!a.graphic().show_graphic(false)) return;
    }
    a.centre_moa();
    a.lbl_MOA->setVisible(moa_shown);
}

void window_layout::redraw_table() {
    results_area& a = *m.results();
    const bool moa_shown = !a.lbl_MOA->isHidden();
    const bool done = a.table().show_table();
    pointer::set_busy(false);
    if (!done) return;
    a.centre_moa();
    a.lbl_MOA->setVisible(moa_shown);
}

void window_layout::Form_Resize() {
    session& s = m.s;
    if (m.isMinimized()) return;
    limit_frames();
    results_area& a = *m.results();
    // A drawing still in progress keeps its scale; only the labels at the
    // right edge follow the window.
    if (m.run_active()) {
        place_clicks_and_progress();
        return;
    }
    const bool scene_shown = !a.shooter->isHidden();
    const bool grid_shown = !a.Grid1->isHidden();

    if (m.isMaximized() && !s.ui.small_screen) {
        // The combined layout: the graphic with the table below it.
        a.lbl_lead->hide();
        a.lbl_wdrift->hide();
        if (QAction* view = m.action(QStringLiteral("mnu_view"))) view->setEnabled(false);
        s.options.graphic_view = true;
        place_clicks_and_progress();
        if (scene_shown || grid_shown) {
            m.surface()->cls();
            a.Grid1->hide();
            redraw_graphic_silently();
        }
    } else {
        place_clicks_and_progress();
        if (QAction* g = m.action(QStringLiteral("mnu_viewgraphic"))) s.options.graphic_view = g->isChecked();
        if (QAction* view = m.action(QStringLiteral("mnu_view"))) view->setEnabled(true);
        if (scene_shown || grid_shown) {
            a.check_mainform();
            if (s.ui.resize_refused) {
                a.hide_graphic();
                return;
            }
            m.surface()->cls();
            if (!a.shooter->isHidden() && s.options.graphic_view) redraw_graphic_silently();
            if (!s.options.graphic_view && !a.Grid1->isHidden())
                redraw_table();
            else
                a.Grid1->hide();
        }
    }
    m.surface()->update();
    pointer::set_busy(false);
}

void window_layout::check_small_screen() {
    const double tpp = m.surface()->twips_per_pixel();
    const QScreen* scr = m.screen();
    const double screen_height = (scr ? scr->geometry().height() : 768) * tpp;
    if (screen_height - m.height_twips() < room_needed) {
        m.s.ui.small_screen = true;
        m.dlg.msgbox(QStringLiteral("In order to see both the graphic and table in a maximized window, you must "
                                    "select small fonts for your display."),
                     48, m.s.limits.edition_label);
    }
}

void window_layout::place_frames() {
    canvas* sf = m.surface();
    results_area& a = *m.results();
    auto find = [sf](const char* name) { return sf->findChild<QWidget*>(QLatin1String(name)); };
    auto put = [&](const char* name, int top, int left) {
        if (QWidget* w = find(name)) sf->place(w, left, top);
    };

    QGroupBox* box = m.summary_box();
    const int toolbar_height = twips(sf->tw(m.toolbar()->height()));
    sf->place(box, twips(a.left_of(box)), toolbar_height);
    if (QWidget* cart = find("frm_active_cart")) {
        const double cond_top = a.top_of(m.summary("summary_conditions"));
        sf->place(cart, twips(a.left_of(box) + a.width_of(box) - 25), twips(a.top_of(box) + cond_top));
    }
    put("frm_cartridge2", 1020, 1875);
    put("frm_chrono_delete", 2775, 1620);
    put("frm_delete_cartridge", 1050, 1875);
    put("frm_edit_scope", 1713, 2460);
    put("frm_elevation", 525, 3708);
    put("frm_moa", 525, 3720);
    put("frm_prefs", 405, 510);
    put("frm_range2", 1725, 2280);
    put("frm_select_rifle", 1725, 2160);
    put("image_cloud", 820, 5460);
    put("lbl_cloud", 1205, 7200);

    double cloud_bottom = 1205;
    if (QWidget* cloud = find("lbl_cloud")) cloud_bottom = a.top_of(cloud) + a.height_of(cloud);
    sf->place(a.lbl_working2, twips(a.left_of(a.lbl_working2)), twips(cloud_bottom));
    const double bar_top = a.top_of(a.lbl_working2) + a.height_of(a.lbl_working2);
    const double bar_left = a.inner_width() - a.width_of(a.working2) - 200;
    sf->place(a.working2, twips(bar_left), twips(bar_top));
    sf->place(a.lbl_working2, twips(bar_left + a.width_of(a.working2) / 2 - a.width_of(a.lbl_working2) / 2),
              twips(a.top_of(a.lbl_working2)));
    // The frames beside the summary box keep clear of the cloud at its place.
    limit_frames();
}

REGISTER_COMMAND_GROUP(window_layout, 200);
