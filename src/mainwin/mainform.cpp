#include "mainwin/mainform.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QShowEvent>
#include <QDate>
#include <QGroupBox>
#include <QLocale>
#include <QMenuBar>
#include <QScreen>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>
#include <QTimer>
#include <QWhatsThis>
#include <algorithm>
#include <set>

#include "common/numtext.h"
#include "mainwin/menu_table.h"
#include "mainwin/results_area.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/form_keys.h"
#include "platform/help_viewer.h"
#include "rifles/store.h"
#include "rifles/store_failure.h"

namespace {

// Commands that do nothing while an input panel or the sight-in window is up.
const std::set<QString> panel_locked = {
    "mnu_newrifle", "mnu_selectrifle", "mnu_file_delete", "mnu_edit_rifle_name",
    "mnu_edit_rifle_sightin", "mnu_edit_rifle_scope", "mnu_edit_rifle_active",
    "mnu_cartridge_select", "mnu_cartridge_clear", "mnu_edit_add_cartridge",
    "mnu_edit_delete_cartridge", "mnu_calc_vel", "mnu_calc_moa_range", "mnu_calc_maxerror",
    "mnu_calc_target", "mnu_options_elev_set", "mnu_options_elev_zero", "mnu_options_set_moa",
    "mnu_options_clear_moa", "mnu_options_password_new", "mnu_options_password_enable"};

// Commands that still run while a calculation yields to the event loop.
const std::set<QString> run_while_busy = {"hlp_contents", "hlp_search", "hlp_about",
                                          "mnu_options_sound_on", "mnu_options_sound_off",
                                          "mnu_exit"};

std::vector<std::pair<int, command_group_factory>>& group_registry() {
    static std::vector<std::pair<int, command_group_factory>> r;
    return r;
}

}  // namespace

command_group_registration::command_group_registration(int order, command_group_factory make) {
    group_registry().emplace_back(order, make);
}

mainform::mainform(session& sess, dialogs& d, settings_store& settings, db_opener open_db,
                   QWidget* parent)
    : QMainWindow(parent),
      s(sess),
      dlg(d),
      first_activation_on_focus(!QStandardPaths::isTestModeEnabled()),
      settings_(settings),
      open_db_(std::move(open_db)) {
    Q_INIT_RESOURCE(toolbar);
    setObjectName("mainform");
    setWindowTitle("Brevanta");
    // F1 and What's This: the topic of the window, where nothing in it has
    // one of its own.
    help_viewer::set_help_context(this, help_ctx::main_window);
    surface_ = new canvas(this);
    surface_->setObjectName("mainform_surface");
    setCentralWidget(surface_);
    // Keys rest on the surface, which does nothing with them, until a frame
    // or a control takes the focus; they come back to it when that goes.
    surface_->setFocus(Qt::OtherFocusReason);
    // On a screen of another ratio the results are redrawn as on a resize.
    connect(surface_, &canvas::ratio_changed, this, [this] { post_resize(); });
    build_menus();
    menu_bar_keys(menuBar());
    build_toolbar();
    build_summary_box();
    results_ = std::make_unique<results_area>(*this);
    auto reg = group_registry();
    std::stable_sort(reg.begin(), reg.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [order, make] : reg) groups_.push_back(make(*this));

    on_command("mnu_exit", [this] { close(); });
    on_command("mnu_viewgraphic", [this] { results_->view_graphic(); });
    on_command("mnu_viewtable", [this] { results_->view_table(); });
}

mainform::~mainform() = default;

QAction* mainform::action(const QString& name) const {
    auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

QMenu* mainform::menu(const QString& name) const {
    auto it = menus_.find(name);
    return it == menus_.end() ? nullptr : it->second;
}

QAction* mainform::tool(const QString& key) const {
    auto it = tools_.find(key);
    return it == tools_.end() ? nullptr : it->second;
}

void mainform::on_command(const QString& name, std::function<void()> fn) {
    commands_[name] = std::move(fn);
    if (QAction* a = action(name)) a->setData(QStringLiteral("wired"));
}

void mainform::click(const QString& name) {
    if (run_active() && !run_while_busy.count(name)) return;
    if (panel_locked.count(name) && s.ui.panel_open) return;
    auto it = commands_.find(name);
    if (it != commands_.end() && it->second) it->second();
}

void mainform::build_menus() {
    std::map<QString, QMenu*> parents;
    for (const menu_entry& e : menu_table()) {
        const QString name = QString::fromLatin1(e.name);
        QWidget* host = e.parent ? static_cast<QWidget*>(menus_.at(QString::fromLatin1(e.parent)))
                                 : static_cast<QWidget*>(menuBar());
        if (QString::fromLatin1(e.caption) == "-") {
            QAction* sep = e.parent ? menus_.at(QString::fromLatin1(e.parent))->addSeparator()
                                    : menuBar()->addSeparator();
            sep->setObjectName(name);
            actions_[name] = sep;
            continue;
        }
        QAction* a = nullptr;
        if (e.submenu) {
            auto* m = new QMenu(QString::fromUtf8(e.caption), host);
            m->setObjectName(name);
            // No access keys: an ampersand in a caption is plain text.
            m->setTitle(QString::fromUtf8(e.caption).replace("&", "&&"));
            if (e.parent)
                a = menus_.at(QString::fromLatin1(e.parent))->addMenu(m);
            else
                a = menuBar()->addMenu(m);
            menus_[name] = m;
        } else {
            a = new QAction(QString::fromUtf8(e.caption).replace("&", "&&"), host);
            if (e.parent)
                menus_.at(QString::fromLatin1(e.parent))->addAction(a);
            else
                menuBar()->addAction(a);
            // Check marks belong to the commands: undo Qt's own toggle first.
            connect(a, &QAction::triggered, this, [this, a, name] {
                if (a->isCheckable()) a->setChecked(!a->isChecked());
                click(name);
            });
        }
        a->setObjectName(name);
        a->setCheckable(e.checkable);
        a->setChecked(e.checked);
        a->setEnabled(e.enabled);
        a->setVisible(e.visible);
        if (e.help_topic) a->setProperty("help_topic", e.help_topic);
        actions_[name] = a;
    }
}

void mainform::build_toolbar() {
    toolbar_ = new QToolBar(surface_);
    toolbar_->setObjectName("Toolbar1");
    toolbar_->setMovable(false);
    toolbar_->setIconSize(QSize(20, 20));
    // The toolbar has a white ground of its own, the window's usual colour:
    // the window's background turns dark grey behind it while the start page
    // or the sight-in window is up, and the separators and greyed pictures,
    // drawn for a light ground, would show as white bars and all but vanish.
    QPalette ground = toolbar_->palette();
    ground.setColor(QPalette::Base, Qt::white);
    toolbar_->setPalette(ground);
    toolbar_->setBackgroundRole(QPalette::Base);
    toolbar_->setAutoFillBackground(true);
    for (const tool_entry& t : tool_table()) {
        if (!t.key) {
            toolbar_->addSeparator();
            continue;
        }
        const QString key = QString::fromLatin1(t.key);
        QAction* a = toolbar_->addAction(QIcon(QStringLiteral(":/toolbar/%1.svg").arg(t.picture)), QString());
        a->setObjectName(QStringLiteral("tb_") + key);
        a->setData(key);
        a->setToolTip(QString::fromUtf8(t.tooltip));
        a->setEnabled(t.enabled);
        connect(a, &QAction::triggered, this, [this, key] { ButtonClick(key); });
        tools_[key] = a;
    }
    toolbar_->setGeometry(0, 0, surface_->px(9435), surface_->px(405));
}

void mainform::ButtonClick(const QString& key) {
    if (key == "new" || key == "tgt") {
        // The toolbar is off while the window runs and on again when the
        // command returns, whatever it did (a failure included).
        disable_toolbar();
        struct enable_again {
            mainform* m;
            ~enable_again() { m->enable_toolbar(); }
        } again{this};
        click(key == "new" ? "mnu_newrifle" : "mnu_calc_target");
    } else if (key == "rifle") {
        click("mnu_selectrifle");
    } else if (key == "cartridge") {
        click(s.active.active_on ? "mnu_cartridge_clear" : "mnu_cartridge_select");
    } else if (key == "vel") {
        click("mnu_calc_vel");
    } else if (key == "range") {
        click("mnu_calc_moa_range");
    } else if (key == "maxerr") {
        click("mnu_calc_maxerror");
    } else if (key == "wind") {
        click("mnu_options_wind");
    } else if (key == "elev") {
        click("mnu_options_elev_zero");
        click("mnu_options_elev_set");
    } else if (key == "clicks") {
        click("mnu_options_clear_moa");
        click("mnu_options_set_moa");
    } else if (key == "temp") {
        click("mnu_tarnell_temp");
    } else if (key == "press") {
        click(s.settings.altitude_entry ? "mnu_tarnell_alt" : "mnu_tarnell_press");
    } else if (key == "whatsthis") {
        QWhatsThis::enterWhatsThisMode();
    }
}

// ---- Failures that escape an event handler ----

void mainform::report_escaped_failure(dialogs& dlg, const std::exception* e) {
    if (const auto* db = dynamic_cast<const db_error*>(e)) {
        report_store_failure(dlg, *db);
        return;
    }
    failure_box(dlg, QStringLiteral("An unexpected error stopped the command."), e ? e->what() : nullptr);
}

void mainform::enable_toolbar() { toolbar_->setEnabled(true); }
void mainform::disable_toolbar() { toolbar_->setEnabled(false); }

// Dates follow the short form of the user's locale (Qt's default locale is the
// system's); numbers never do.
QString mainform::short_date(const QDate& d) { return QLocale().toString(d, QLocale::ShortFormat); }

// ---- First activation and Resize ----

void mainform::on_first_activation(std::function<void()> fn) { first_activation_hooks_.push_back(std::move(fn)); }

void mainform::first_activation() {
    if (s.ui.focus_done || s.ui.startup_failed || !s.db) return;
    s.ui.focus_done = true;
    for (auto& f : first_activation_hooks_) f();
}

void mainform::on_resize(std::function<void()> fn) { resize_hooks_.push_back(std::move(fn)); }

void mainform::post_first_activation() {
    // Runs from the event loop, not inside the event itself: the first
    // activation shows a modal window.
    if (first_activation_on_focus && !s.ui.focus_done && s.db)
        QTimer::singleShot(0, this, [this] { first_activation(); });
}

void mainform::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    post_first_activation();
}

void mainform::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        post_first_activation();
    else if (e->type() == QEvent::WindowStateChange)
        post_resize();
}

void mainform::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    // The toolbar runs along the whole top edge of a window wider than the
    // design, and keeps its design width in a narrower one.
    toolbar_->resize(std::max(surface_->px(9435), surface_->width()), toolbar_->height());
    post_resize();
}

void mainform::post_resize() {
    if (!s.db || s.ui.startup_failed || unloaded_) return;
    if (in_resize_) {
        resize_again_ = true;
        return;
    }
    if (resize_posted_) return;
    resize_posted_ = true;
    QTimer::singleShot(0, this, [this] {
        resize_posted_ = false;
        in_resize_ = true;
        do {
            resize_again_ = false;
            for (auto& f : resize_hooks_) f();
        } while (resize_again_ && !unloaded_);
        in_resize_ = false;
    });
}
