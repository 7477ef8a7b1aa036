#pragma once
// The New Rifle window: a modal dialog in which a new rifle is defined step by
// step - scope height, chamber, maker and cartridge, an optional chronograph
// reading, sight-in range. Each step is a frame that opens when the step
// before it is done; most choices lock once the next step has begun. The
// window reads the chamber and cartridge catalogue and hands its result back
// through newrifle_pick, the cartridge members of active_cart and three
// members of rifle_def. It writes nothing to the database.

#include <QDialog>
#include <functional>
#include <vector>

#include "common/rifle.h"
#include "platform/ends_scroll_bar.h"
#include "rifles/newrifle_pick.h"
#include "rifles/store.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class dialogs;

// The window's own state, for as long as it is up.
struct newr_state {
    bool chamber_rs_open = false;  // the chamber rows are held for the chamber step
    bool pick_rs_open = false;     // the cartridge rows of the chosen chamber are held for OK
    bool scope_dirty = false;      // txt_scope changed since its last check
    bool range_dirty = false;      // txt_range changed since its last check
};

// The steps of the window; each opens only when the one before it is done,
// and the locks between them are one-way.
enum class newr_step {
    scope,              // only the scope frame takes input
    chamber,            // scope fixed; a chamber can be chosen
    cartridge,          // a chamber chosen; maker and cartridge lists open
    chamber_locked,     // the maker list has had the focus: the chamber is final
    range,              // a cartridge chosen; range frame and chronograph box open
    cartridge_locked,   // chronograph box clicked, range changed or its bar focused
    ready,              // range confirmed: OK enabled
};

class frm_newr : public QDialog {
    Q_OBJECT
public:
    // What the window reads and fills.
    struct links {
        store& db;
        dialogs& dlg;
        newrifle_pick& pick;
        active_cart& active;
        rifle_def& rifle;
        std::function<void()> help;  // Help: keyword search of the help file
    };

    explicit frm_newr(const links& l, QWidget* parent = nullptr);
    ~frm_newr() override;

    // Places the window's top-left corner at a screen position in twips.
    void move_twips(double left, double top);
    // After an OK whose rifle could not be stored: the window can be shown
    // again as it closed, every entry kept and OK enabled, and hands back
    // nothing unless OK is pressed again.
    void show_again();

    // The step the window is in, read from what is open for input.
    newr_step step() const;
    const newr_state& state() const { return st_; }

    // Procedures of the window.
    void hide_scope();
    void init_chamber();
    void combo_manu_init();
    void combo_wt_init();
    void enable_range();

    // Event handlers, also run directly by tests.
    void scope_check();              // Enter in txt_scope, or leaving it changed
    void btn_scope_OK_click();
    void combo_chamber_click();
    void combo_manu_got_focus();
    void combo_manu_click();
    void combo_wt_click();
    void combo_wt_change();
    void check_chrono_click();
    void range_check();              // Enter in txt_range, or leaving it changed
    void scroll_range_got_focus();
    void btn_range_ok_click();
    void btn_ok_click();
    void btn_cancel_click();
    void mnu_help_click();

    // Controls.
    QMenuBar* menubar = nullptr;
    QAction* mnu_exit = nullptr;
    QAction* mnu_help = nullptr;
    QWidget* client = nullptr;
    QFrame* Line1 = nullptr;
    QGroupBox* frm_scope = nullptr;
    ends_scroll_bar* scroll_scope = nullptr;
    QLineEdit* txt_scope = nullptr;
    QLabel* lbl_inches = nullptr;
    QPushButton* btn_scope_OK = nullptr;
    QGroupBox* frm_select_chamber = nullptr;
    QComboBox* combo_chamber = nullptr;
    QGroupBox* frm_cartridge = nullptr;
    QLabel* lbl_manu = nullptr;
    QComboBox* combo_manu = nullptr;
    QLabel* lbl_bullet = nullptr;
    QComboBox* combo_wt = nullptr;
    QCheckBox* check_chrono = nullptr;
    QLabel* lbl_chrono = nullptr;
    QGroupBox* frm_range = nullptr;
    QLineEdit* txt_range = nullptr;
    QLabel* lbl_yards = nullptr;
    ends_scroll_bar* scroll_range = nullptr;
    QPushButton* btn_range_ok = nullptr;
    QPushButton* btn_ok = nullptr;
    QPushButton* btn_cancel = nullptr;

    // Messages of the window.
    static const char* const scope_message;
    static const char* const range_message;
    static const char* const no_cartridges_message;
    static const char* const chrono_value_message;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void build();
    // The end of the window, by OK or not: hands back scope and range after
    // OK, lets go of the catalogue rows and closes. After OK the cartridge
    // rows are put by for another OK after show_again.
    void finish();
    int px(double twips) const;
    void place(QWidget* w, int left, int top, int width, int height) const;

    links l_;
    newr_state st_;
    double tpp_;
    bool closing_ = false;
    std::vector<chamber_row> chamber_rs_;
    std::vector<cartridge_row> pick_rs_;
    std::vector<cartridge_row> put_by_;
};
