#include "platform/form_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>

#include "platform/keys/bar_focus.h"
#include "platform/keys/control_focus.h"
#include "platform/keys/enter_clicks.h"
#include "platform/keys/escape_cancels.h"
#include "platform/keys/focus_marks.h"
#include "platform/keys/held_keys.h"
#include "platform/keys/hidden_keys.h"
#include "platform/keys/hiding_focus.h"
#include "platform/keys/menu_bar_keys.h"
#include "platform/keys/opening_focus.h"

void watch_keys() {
    static bool installed = false;
    if (installed || !qApp) return;
    installed = true;
    // The application-wide rules. Qt hands an event to the filter installed
    // last first, so the rules that look at keys are installed in the reverse
    // of the order in which they must see a key:
    //  1. held keys note every press and release of Enter, Return and Space,
    //     before any other rule may drop one, and drop a press that is no
    //     fresh press before it reaches a button;
    //  2. the popup watch notes whether a popup was up when Escape came, before the
    //     key can be dropped and its shortcut run without that;
    //  3. keys for hidden controls are dropped last, once the others have
    //     seen them.
    // The focus rules look at other events (a control hiding or disabled, a
    // focus coming in or going to the menu bar) and can stand anywhere.
    for (QObject* rule : {bar_focus::make_filter(), focus_marks::make_filter(), hiding_focus::make_filter(),
                          hidden_keys::make_filter(), escape_cancels::make_popup_filter(), held_keys::make_filter()})
        qApp->installEventFilter(rule);
}

void frame_keys(QWidget* area, QAbstractButton* cancel) {
    if (!area) return;
    if (cancel) {
        QPointer<QAbstractButton> button(cancel);
        frame_keys(
            area, [button] { return button && button->isVisible() && button->isEnabled(); },
            [button] {
                if (button) button->click();
            });
    } else {
        frame_keys(area, nullptr, nullptr);
    }
}

void frame_keys(QWidget* area, std::function<bool()> can, std::function<void()> run) {
    if (!area) return;
    watch_keys();
    escape_cancels::set(area, std::move(can), std::move(run));
    opening_focus::watch(area);
    enter_clicks::watch(area);
}

void open_with_focus_on(QWidget* area, QWidget* control) { opening_focus::choose(area, control); }

void click_by_keys(QWidget* control, std::function<void()> click) {
    watch_keys();
    enter_clicks::watch_drawn(control, std::move(click));
}

void paint_focus_mark(QWidget* control, QPainter& p) { focus_marks::paint(control, p); }

void no_min_max_buttons(QWidget* window) {
    Qt::WindowFlags f = window->windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint);
    if (!(f & Qt::FramelessWindowHint))
        f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (f != window->windowFlags()) window->setWindowFlags(f);
}

void menu_bar_keys(QMenuBar* bar) {
    watch_keys();
    bar_keys::watch(bar);
}

void on_focus(QWidget* control, std::function<void()> got, std::function<void()> lost) {
    watch_keys();
    control_focus::watch(control, std::move(got), std::move(lost));
}

bool focus_kept(Qt::FocusReason reason) { return control_focus::kept(reason); }
