#pragma once
// The main window: menus, toolbar, the panel lock, the summary box, and the
// load and unload steps. Each group of commands lives in a class of its own
// that is constructed with the main window, creates its controls on the form
// surface and registers the menu commands it carries out.

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "mainwin/session.h"
#include "platform/form_frame.h"
#include "platform/run_guard.h"

class QAction;
class QGroupBox;
class QToolBar;
class QMenu;
class canvas;
class dialogs;
class settings_store;
class sound_player;
class help_viewer;
class results_area;
class store_box_undo;
class mainform;

// A group of commands with its own controls. Each group registers itself with
// REGISTER_COMMAND_GROUP in its .cpp file; the main window builds every
// registered group, in the order given, when it is made.
class command_group {
public:
    virtual ~command_group() = default;
};
using command_group_factory = std::unique_ptr<command_group> (*)(mainform&);
struct command_group_registration {
    command_group_registration(int order, command_group_factory make);
};
#define REGISTER_COMMAND_GROUP(type, order)                                                  \
    static const command_group_registration type##_registration(                            \
        order, [](mainform& m) -> std::unique_ptr<command_group> { return std::make_unique<type>(m); })

class mainform : public QMainWindow {
    Q_OBJECT
public:
    // Opens the database; throws or returns null when it cannot.
    using db_opener = std::function<std::unique_ptr<store>()>;

    mainform(session& s, dialogs& dlg, settings_store& settings, db_opener open_db,
             QWidget* parent = nullptr);
    ~mainform() override;

    // The load step. False when start-up failed (the message has been shown
    // and the window must close without saving the settings).
    bool Form_Load();
    // The unload step (File > Exit and closing the window).
    void unload();
    // Ends the program as File > Exit does, asking nothing (a signal to end,
    // a session that ends): a run in progress stops at its next yield, the
    // boxes and windows that are up close as by their Cancel, and the event
    // loop ends. The caller of the event loop then runs the unload step,
    // once nothing of a command is left on the stack.
    void end_program();
    // end_program has run.
    bool ending() const { return ending_; }
    // Writes the settings now, for a session that is ending and may end the
    // program before its unload step; when they cannot be kept, the box
    // that says so shows if `may_tell` (asked only then) allows it.
    void save_settings(const std::function<bool()>& may_tell);

    session& s;
    dialogs& dlg;
    // What the command in progress puts back before a store box shows, the
    // innermost first; none outside such a command.
    store_box_undo* open_store_undo = nullptr;

    canvas* surface() const { return surface_; }
    // Menu items by their names ("mnu_calc_vel").
    QAction* action(const QString& name) const;
    QMenu* menu(const QString& name) const;
    // Toolbar buttons by their keys ("vel").
    QAction* tool(const QString& key) const;
    QToolBar* toolbar() const { return toolbar_; }

    // Registers what a menu command does. Commands listed as panel-locked
    // return at once while an input panel is open; every command except help,
    // about, sound and exit is ignored while a calculation runs.
    void on_command(const QString& name, std::function<void()> fn);
    // Runs a menu command as a click on it would.
    void click(const QString& name);
    // The toolbar's button dispatcher.
    void ButtonClick(const QString& key);
    void enable_toolbar();
    void disable_toolbar();

    // Summary box.
    void show_summary();
    void hide_summary();
    // A stored rifle whose definition is damaged becomes the current rifle as
    // far as deleting it goes: the summary box shows its name and no line;
    // of the commands that need a rifle only File > Delete Rifle is offered,
    // so nothing of it is flown, edited or printed. show_summary and
    // hide_summary end this state.
    void show_damaged_rifle(std::int32_t gun_ID, const std::string& name);
    // A rifle is current and its commands can run: the summary box shows a
    // rifle that is not damaged.
    bool rifle_usable() const;
    void new_summary_box();
    void new_cartridge();
    // The velocity a reading of the rifle's own cartridge gives it, as a load
    // shows it: rifle_mv, and the velocity line with " f/s measured " and the
    // reading's date.
    void show_measured_velocity(double mv, const std::chrono::year_month_day& day);
    void disable_cart_summary();
    void enable_cart_summary();
    // Writes the conditions line in the form for a new or loaded rifle.
    void conditions_line_for_rifle();
    void load_demo_rifle();
    form_frame* summary_box() const { return summary_box_; }
    QLabel* summary(const char* name) const;

    // The window's calculations: while one runs (a run_guard on runs()),
    // commands other than help, about, sound and exit are ignored; closing
    // the window ends the run at its next yield and then closes.
    run_state& runs() { return runs_; }
    bool run_active() const { return runs_.running(); }

    // Steps of the load step at which the command groups set their own start
    // values, in the order the load step gives them.
    enum class load_stage { after_start_values, after_options, done };
    void on_load(std::function<void(load_stage)> fn);
    void on_unload(std::function<void()> fn);

    // The window's size in twips, frame included, as the design gives it.
    void set_size_twips(int width, int height);
    int width_twips() const;
    int height_twips() const;

    // Command groups.
    results_area* results() const { return results_.get(); }
    template <class T>
    T* group() const {
        for (const auto& g : groups_)
            if (auto* t = dynamic_cast<T*>(g.get())) return t;
        return nullptr;
    }

    // The date text of the summary box (the platform's short date form).
    static QString short_date(const QDate& d);

    // ---- First activation, Resize and muted sounds ----
    // Work run once per run, the first time the window becomes active after a
    // successful load step (start page, first rifle, places of the frames);
    // main_ui.focus_done marks it done. first_activation() runs it at once.
    void on_first_activation(std::function<void()> fn);
    void first_activation();
    // Whether showing or activating the window runs the first activation by
    // itself (whichever comes first; a desktop without a window manager never
    // activates it): on in the program, off under the test runner (Qt's
    // standard-paths test mode), whose window tests call first_activation()
    // when they want it.
    bool first_activation_on_focus;
    // Work run whenever the window's size or state changes (after a
    // successful load step). Changes that come together are handled once,
    // from the event loop.
    void on_resize(std::function<void()> fn);
    // While set, the results area's sounds stay silent: a redraw that must not
    // be heard sets it, and the user's Sound choice is left as it is.
    bool sounds_muted = false;

    // ---- Failures that escape an event handler ----
    // Delivers one event by calling `deliver`. An exception that escapes it (a
    // database error in a command, above all) ends only that event: it is
    // reported in a critical message box and the program goes on. The
    // program's application object sends every event through here.
    template <class Deliver>
    static bool deliver_guarded(dialogs& dlg, Deliver&& deliver) {
        try {
            return deliver();
        } catch (const std::exception& e) {
            report_escaped_failure(dlg, &e);
        } catch (...) {
            report_escaped_failure(dlg, nullptr);
        }
        return false;
    }
    // The box of such a failure. A failure while that box is up is only
    // written to the log, so a failing repaint cannot stack boxes.
    static void report_escaped_failure(dialogs& dlg, const std::exception* e);

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void build_menus();
    void build_toolbar();
    void build_summary_box();
    void read_settings();
    // False when any value could not be kept. Writes nothing while a damaged
    // settings file could not be kept aside.
    bool write_settings();
    // The box of a damaged settings file, which is kept aside first.
    void damaged_settings(bool password_lost);
    // The one box that says the settings could not be saved, naming the file.
    void settings_not_saved();
    void set_rifle_group(bool on);

    canvas* surface_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    form_frame* summary_box_ = nullptr;
    bool damaged_rifle_ = false;
    std::map<QString, QAction*> actions_;
    std::map<QString, QMenu*> menus_;
    std::map<QString, QAction*> tools_;
    std::map<QString, std::function<void()>> commands_;
    settings_store& settings_;
    db_opener open_db_;
    std::unique_ptr<store> db_;
    std::unique_ptr<results_area> results_;
    std::vector<std::unique_ptr<command_group>> groups_;
    std::vector<std::function<void(load_stage)>> load_hooks_;
    std::vector<std::function<void()>> unload_hooks_;
    run_state runs_;
    bool unloaded_ = false;
    bool ending_ = false;
    // A damaged settings file that could not be kept aside: it is not written
    // over.
    bool settings_left_as_found_ = false;
    // First activation and Resize (see above).
    void post_resize();
    void post_first_activation();
    std::vector<std::function<void()>> first_activation_hooks_;
    std::vector<std::function<void()>> resize_hooks_;
    bool resize_posted_ = false;
    bool in_resize_ = false;
    bool resize_again_ = false;
};
