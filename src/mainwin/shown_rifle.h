#pragma once
// What the main window shows of the current rifle, kept while a command
// changes it ahead of writing its row: unless the command commits after a
// successful write, the rifle, the active cartridge, the last-rifle memory and
// the summary box go back to what they were, so the window never shows what
// was not stored.

#include <QPalette>
#include <QPointer>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "common/rifle.h"
#include "rifles/store_failure.h"

class QLabel;
class mainform;

// What a command puts back before a store box shows, while it is in scope:
// the innermost one runs, once, so the box stands over what is stored.
class store_box_undo {
public:
    store_box_undo(mainform& m, std::function<void()> undo);
    ~store_box_undo();
    store_box_undo(const store_box_undo&) = delete;
    store_box_undo& operator=(const store_box_undo&) = delete;
    void run();

private:
    mainform& m_;
    store_box_undo* outer_;
    std::function<void()> undo_;
};

class shown_rifle_guard {
public:
    explicit shown_rifle_guard(mainform& m);
    ~shown_rifle_guard();
    shown_rifle_guard(const shown_rifle_guard&) = delete;
    shown_rifle_guard& operator=(const shown_rifle_guard&) = delete;

    // The rows are written: what is shown now stays.
    void commit() { done_ = true; }
    // Puts back what was shown, now, once (the destructor does it otherwise),
    // then runs `also_undo` when the command has set it.
    void restore();
    std::function<void()> also_undo;

private:
    struct line {
        QPointer<QLabel> label;
        QString text;
        QPalette palette;
        QSize size;
        bool enabled = true;
    };
    mainform& m_;
    rifle_def rifle_;
    active_cart active_;
    QString last_rifle_, prev_rifle_;
    double last_rifle_id_ = 0;
    std::int32_t prev_rifle_id_ = 0;
    QString title_;
    bool shown_ = false;
    std::vector<line> lines_;
    bool done_ = false;
    store_box_undo before_box_{m_, [this] { restore(); }};
};

// The database box of a command of the main window. The innermost open
// store_box_undo runs first, so the box never stands over values that were
// not stored. The shown rifle's own row refused because another copy of the
// program changed or deleted it (row_changed_error) has shown that the
// window shows what is no longer stored: show_what_is_stored runs before
// that box. Any other row refused changes nothing here.
void report_store_failure(mainform& m, const db_error& e);
// The main window shows what is stored of the rifle it shows: a stored rifle
// is loaded again from its row (no active cartridge, standard conditions,
// no elevation or clicks, results cleared, as a load leaves them) while the
// row under its key bears its name; otherwise no rifle is current, as after
// the load step. An input frame that belongs to no rifle stays up. The
// demonstration rifle, which is not read from the file, stays as it is.
void show_what_is_stored(mainform& m);
// A command's own box for a change the store refused (a name taken, a
// cartridge in use); it too stands over what is stored.
void refusal_box(mainform& m, const QString& text, int style, const QString& title = QString());
