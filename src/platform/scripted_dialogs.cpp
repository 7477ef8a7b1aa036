/*
 * Acts as the test double for dialogs: the expect calls queue boxes in script_, and each msgbox or
 * ask compares the shown box with the front of that queue through match. On a match, the optional
 * style, title, masking and default are checked, any failure is reported at the line where the
 * test scripted the box, the front is popped and its answer returned. A box that does not match
 * leaves the script untouched and gets the escape answer or "". Every box, matched or not, is
 * logged in shown_, and done reports what was never shown.
 */
#include "platform/scripted_dialogs.h"

#include <gtest/gtest.h>

namespace {

const char* kind_name(shown_box::kind_t k) { return k == shown_box::message ? "message box" : "input box"; }

std::string quoted(const QString& s) { return "\"" + s.toStdString() + "\""; }

std::string button_name(int b) {
    switch (b) {
        case btn_ok: return "OK";
        case btn_cancel: return "Cancel";
        case btn_abort: return "Abort";
        case btn_retry: return "Retry";
        case btn_ignore: return "Ignore";
        case btn_yes: return "Yes";
        case btn_no: return "No";
        // An answer outside the known buttons is printed as its number.
        default: return std::to_string(b);
    }
}

}  // namespace

scripted_dialogs& scripted_dialogs::expect_msg(const QString& text, std::optional<int> style,
                                               std::optional<QString> title, int answer,
                                               std::source_location where) {
    expected_box e{shown_box::message, text, style, std::move(title), std::nullopt, std::nullopt, answer, {}, where};
    // A wrong answer is reported at scripting time, yet the box is still queued, so msgbox reports
    // it again when it is shown.
    if (style && !msg_style::of(*style).has(answer))
        ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
            << "scripted answer " << button_name(answer) << " is not a button of style " << *style;
    script_.push_back(std::move(e));
    return *this;
}

scripted_dialogs& scripted_dialogs::expect_msg_starting(const QString& text, std::optional<int> style,
                                                        std::optional<QString> title, int answer,
                                                        std::source_location where) {
    expect_msg(text, style, std::move(title), answer, where);
    // Depends on expect_msg having just appended its box at the back.
    script_.back().text_starts = true;
    return *this;
}

scripted_dialogs& scripted_dialogs::expect_input(const QString& prompt, const QString& answer,
                                                 std::optional<QString> title, std::optional<bool> masked,
                                                 std::optional<QString> def, std::source_location where) {
    script_.push_back(
        {shown_box::input, prompt, std::nullopt, std::move(title), masked, std::move(def), 0, answer, where});
    return *this;
}

const scripted_dialogs::expected_box* scripted_dialogs::match(shown_box::kind_t kind, const QString& text) {
    // With an empty script there is no scripted line to point at, so the failure goes to this
    // call.
    if (script_.empty()) {
        ADD_FAILURE() << "unexpected " << kind_name(kind) << ": " << quoted(text) << " (no box was expected)";
        return nullptr;
    }
    const expected_box& e = script_.front();
    // Only the front is compared; a mismatch does not consume it, so later boxes are compared with
    // the same expectation and done lists it at the end.
    if (e.kind != kind || (e.text_starts ? !text.startsWith(e.text) : e.text != text)) {
        ADD_FAILURE_AT(e.where.file_name(), static_cast<int>(e.where.line()))
            << "unexpected " << kind_name(kind) << ": " << quoted(text) << "\n  expected " << kind_name(e.kind)
            << ": " << quoted(e.text);
        return nullptr;
    }
    return &e;
}

int scripted_dialogs::msgbox(const QString& text, int style, const QString& title) {
    const msg_style st = msg_style::of(style);
    shown_box box{shown_box::message, text, title, style, {}, std::nullopt, false, false, 0, {}};
    // on_show sees every box, including ones that will fail to match.
    if (on_show) on_show(box);
    const expected_box* e = match(shown_box::message, text);
    if (!e) {
        box.button = st.escape_answer();
        shown_.push_back(box);
        return box.button;
    }
    const int line = static_cast<int>(e->where.line());
    // A wrong style or title fails the test but still consumes the expectation and gives its
    // answer.
    if (e->style && *e->style != style)
        ADD_FAILURE_AT(e->where.file_name(), line)
            << "message box " << quoted(text) << ": style " << style << ", expected " << *e->style;
    if (e->title && box_title(*e->title) != box_title(title))
        ADD_FAILURE_AT(e->where.file_name(), line) << "message box " << quoted(text) << ": title "
                                                   << quoted(box_title(title)) << ", expected " << quoted(box_title(*e->title));
    box.expected = true;
    box.button = e->button;
    // An answer that is not a button of the style actually shown is replaced by that style's
    // escape answer.
    if (!st.has(e->button)) {
        ADD_FAILURE_AT(e->where.file_name(), line) << "message box " << quoted(text) << " of style " << style
                                                   << " has no button " << button_name(e->button);
        box.button = st.escape_answer();
    }
    script_.pop_front();
    shown_.push_back(box);
    return box.button;
}

QString scripted_dialogs::ask(const QString& prompt, const QString& title, const QString& def,
                              std::optional<QPoint> pos_twips, bool masked) {
    // typed starts as an empty, non-null string, so an unexpected input box answers "" rather than
    // a null string.
    shown_box box{shown_box::input, prompt, title, 0, def, pos_twips, masked, false, 0, QString("")};
    if (on_show) on_show(box);
    const expected_box* e = match(shown_box::input, prompt);
    if (!e) {
        shown_.push_back(box);
        return box.typed;
    }
    const int line = static_cast<int>(e->where.line());
    if (e->title && box_title(*e->title) != box_title(title))
        ADD_FAILURE_AT(e->where.file_name(), line) << "input box " << quoted(prompt) << ": title "
                                                   << quoted(box_title(title)) << ", expected " << quoted(box_title(*e->title));
    if (e->masked && *e->masked != masked)
        ADD_FAILURE_AT(e->where.file_name(), line)
            << "input box " << quoted(prompt) << (masked ? " is masked" : " is not masked");
    if (e->def && *e->def != def)
        ADD_FAILURE_AT(e->where.file_name(), line)
            << "input box " << quoted(prompt) << ": default " << quoted(def) << ", expected " << quoted(*e->def);
    box.expected = true;
    // A null scripted answer is also turned into "", so the caller never receives a null string.
    box.typed = e->typed.isNull() ? QString("") : e->typed;
    script_.pop_front();
    shown_.push_back(box);
    return box.typed;
}

bool scripted_dialogs::done(std::source_location where) {
    if (script_.empty()) return true;
    std::string missing;
    for (const expected_box& e : script_) missing += std::string("\n  ") + kind_name(e.kind) + ": " + quoted(e.text);
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << script_.size() << " expected box(es) not shown:" << missing;
    // Clearing keeps a second done from reporting the same boxes again.
    script_.clear();
    return false;
}

QStringList scripted_dialogs::shown_texts() const {
    QStringList out;
    for (const shown_box& b : shown_) out << b.text;
    return out;
}

void scripted_dialogs::clear() {
    // on_show is left as it is.
    script_.clear();
    shown_.clear();
}
