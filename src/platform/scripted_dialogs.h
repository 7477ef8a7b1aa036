#pragma once

// Dialogs for tests: a script of the boxes a test expects, in order, each with
// its answer. Every box shown is logged. A box that is not the next expected
// one fails the running test and gets the box's escape answer (Cancel, or No,
// or OK) or "" so that the code under test ends its path.
//
//   scripted_dialogs d;
//   d.expect_input("Enter range", "300");
//   d.expect_msg("Range must be 25- 1000 yards.", 37, "Calculate Error", btn_cancel);
//   ... run the command with d ...
//   d.done();   // every expected box was shown
//
// Links against GoogleTest: for test programs only.

#include "platform/dialogs.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <source_location>
#include <vector>

struct shown_box {
    enum kind_t { message, input } kind = message;
    QString text;   // message text, or input prompt
    QString title;  // as the caller gave it ("" for the application's title)
    int style = 0;  // message boxes
    QString def;    // input boxes: default text
    std::optional<QPoint> pos_twips;
    bool masked = false;
    bool expected = false;  // matched the next expected box
    int button = 0;         // the answer given to a message box
    QString typed;          // the answer given to an input box
};

class scripted_dialogs : public dialogs {
public:
    // The next box is a message box with exactly this text; its style and title
    // are checked when given (an empty title stands for the application's).
    // `answer` must be one of the box's buttons.
    scripted_dialogs& expect_msg(const QString& text, std::optional<int> style = std::nullopt,
                                 std::optional<QString> title = std::nullopt, int answer = btn_ok,
                                 std::source_location where = std::source_location::current());

    // The same for a message box whose text begins with `text` (a fixed
    // message followed by the detail of a failure).
    scripted_dialogs& expect_msg_starting(const QString& text, std::optional<int> style = std::nullopt,
                                          std::optional<QString> title = std::nullopt, int answer = btn_ok,
                                          std::source_location where = std::source_location::current());

    // The next box is an input box with exactly this prompt; it is answered with
    // `answer` ("" stands for Cancel as well). Title, masking and default text
    // are checked when given.
    scripted_dialogs& expect_input(const QString& prompt, const QString& answer,
                                   std::optional<QString> title = std::nullopt, std::optional<bool> masked = std::nullopt,
                                   std::optional<QString> def = std::nullopt,
                                   std::source_location where = std::source_location::current());

    // Fails the running test for every expected box not shown (and forgets
    // them); true when none.
    bool done(std::source_location where = std::source_location::current());

    // Every box shown, in order.
    const std::vector<shown_box>& shown() const { return shown_; }
    // Texts (prompts) of the boxes shown, in order.
    QStringList shown_texts() const;
    // Number of expected boxes still to come.
    int pending() const { return static_cast<int>(script_.size()); }
    // Forgets the script and the log.
    void clear();

    // Called with each box as it is shown, before it is answered: a test reads
    // there what the window shows behind the box.
    std::function<void(const shown_box&)> on_show;

    int msgbox(const QString& text, int style = 0, const QString& title = QString()) override;

protected:
    QString ask(const QString& prompt, const QString& title, const QString& def, std::optional<QPoint> pos_twips,
                bool masked) override;

private:
    struct expected_box {
        shown_box::kind_t kind;
        QString text;
        std::optional<int> style;
        std::optional<QString> title;
        std::optional<bool> masked;
        std::optional<QString> def;
        int button = btn_ok;
        QString typed;
        std::source_location where;
        bool text_starts = false;  // the text shown need only begin with `text`
    };
    // The front of the script when it is a box of this kind with this text;
    // otherwise fails the test and returns nothing.
    const expected_box* match(shown_box::kind_t kind, const QString& text);

    std::deque<expected_box> script_;
    std::vector<shown_box> shown_;
};
