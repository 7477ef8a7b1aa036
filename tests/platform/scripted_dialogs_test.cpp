#include "platform/scripted_dialogs.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

TEST(scripted_dialogs, answers_the_expected_boxes_in_order_and_logs_them) {
    scripted_dialogs d;
    // The expectation takes text, answer, title, masking and default in that order, while inputbox
    // takes text, title, default, position and masking.
    d.expect_input("Enter range", "300", "Vel and Error", false, "100")
        .expect_msg("Range must be 25- 1000 yards.", 37, "Calculate Error", btn_cancel)
        .expect_msg("Done.")
        .expect_input("Enter your Password.", "", "Enable Rifle File Changes", true);

    EXPECT_EQ(d.inputbox("Enter range", "Vel and Error", "100", QPoint(1000, 2000)), "300");
    EXPECT_EQ(d.msgbox("Range must be 25- 1000 yards.", 37, "Calculate Error"), btn_cancel);
    EXPECT_EQ(d.msgbox("Done.", 0, ""), btn_ok);
    // Four boxes were queued and three consumed, so one is left.
    EXPECT_EQ(d.pending(), 1);
    EXPECT_EQ(d.inputbox("Enter your Password.", "Enable Rifle File Changes", "", std::nullopt, true), "");
    EXPECT_TRUE(d.done());

    ASSERT_EQ(d.shown().size(), 4u);
    EXPECT_EQ(d.shown_texts(),
              QStringList({"Enter range", "Range must be 25- 1000 yards.", "Done.", "Enter your Password."}));
    // The log keeps what the caller passed, such as the default and the position in twips, beside
    // the answer given and whether the box was scripted.
    const shown_box& first = d.shown()[0];
    EXPECT_EQ(first.kind, shown_box::input);
    EXPECT_EQ(first.def, "100");
    EXPECT_EQ(first.pos_twips, QPoint(1000, 2000));
    EXPECT_EQ(first.typed, "300");
    EXPECT_TRUE(first.expected);
    EXPECT_EQ(d.shown()[1].style, 37);
    EXPECT_EQ(d.shown()[1].button, btn_cancel);
    EXPECT_TRUE(d.shown()[3].masked);
}

TEST(scripted_dialogs, an_unexpected_box_fails_the_test_and_gets_its_escape_answer) {
    struct {
        int style;
        int answer;
    } cases[] = {{0, btn_ok}, {16, btn_ok}, {17, btn_cancel}, {20, btn_no}, {36, btn_no}, {37, btn_cancel},
                 {49, btn_cancel}, {52, btn_no}, {53, btn_cancel}};
    for (const auto& c : cases) {
        scripted_dialogs d;
        int got = 0;
        // The assignment sits inside the macro so the answer can still be checked after the
        // failure is caught; the macro needs exactly one nonfatal failure containing the quoted
        // text.
        EXPECT_NONFATAL_FAILURE(got = d.msgbox("Oops", c.style), "unexpected message box: \"Oops\"");
        EXPECT_EQ(got, c.answer) << "style " << c.style;
        ASSERT_EQ(d.shown().size(), 1u);
        EXPECT_FALSE(d.shown()[0].expected);
    }
    scripted_dialogs d;
    QString typed = "x";
    EXPECT_NONFATAL_FAILURE(typed = d.inputbox("Enter range", "", "100"), "unexpected input box: \"Enter range\"");
    EXPECT_EQ(typed, "");
}

TEST(scripted_dialogs, a_box_with_other_text_fails_and_the_expected_box_stays_next) {
    scripted_dialogs d;
    d.expect_msg("You must add 5 clicks to be zeroed at  300 yards.", 0);
    int got = 0;
    // One blank instead of two is another text.
    EXPECT_NONFATAL_FAILURE(got = d.msgbox("You must add 5 clicks to be zeroed at 300 yards.", 0),
                            "expected message box: \"You must add 5 clicks to be zeroed at  300 yards.\"");
    EXPECT_EQ(got, btn_ok);
    // Same text as the head but a different kind of box: it counts as unexpected and leaves the
    // head in place.
    EXPECT_NONFATAL_FAILURE(d.inputbox("You must add 5 clicks to be zeroed at  300 yards."),
                            "unexpected input box");
    EXPECT_EQ(d.msgbox("You must add 5 clicks to be zeroed at  300 yards.", 0), btn_ok);
    EXPECT_TRUE(d.done());
}

TEST(scripted_dialogs, checks_style_title_masking_and_default_when_given) {
    scripted_dialogs d;
    d.expect_msg("Password incorrect", 37, "Enter Password", btn_retry);
    int got = 0;
    // A wrong style fails but still consumes the expectation and returns its scripted button.
    EXPECT_NONFATAL_FAILURE(got = d.msgbox("Password incorrect", 53, "Enter Password"), "style 53, expected 37");
    EXPECT_EQ(got, btn_retry);  // the right box, answered as scripted

    d.expect_msg("Password incorrect", 37, "Enter Password", btn_retry);
    EXPECT_NONFATAL_FAILURE(d.msgbox("Password incorrect", 37, "Password"), "expected \"Enter Password\"");

    // No title of its own and the application's title are the same title.
    d.expect_msg("Saved.", 0, "Brevanta").expect_msg("Saved.", 0, "");
    d.msgbox("Saved.");
    d.msgbox("Saved.", 0, "Brevanta");

    d.expect_input("Enter NEW Password.", "abc", "Password", true);
    EXPECT_NONFATAL_FAILURE(d.inputbox("Enter NEW Password.", "Password"), "is not masked");
    // Passing nullopt leaves the title and masking unchecked.
    d.expect_input("Enter range", "300", std::nullopt, std::nullopt, "100");
    EXPECT_NONFATAL_FAILURE(d.inputbox("Enter range", "", "200"), "default \"200\", expected \"100\"");
    EXPECT_TRUE(d.done());
}

TEST(scripted_dialogs, an_answer_that_is_no_button_of_the_box_fails) {
    scripted_dialogs d;
    // An answer given together with a style is checked when the expectation is queued.
    EXPECT_NONFATAL_FAILURE(d.expect_msg("Delete?", 36, std::nullopt, btn_ok), "not a button of style 36");
    d.clear();
    d.expect_msg("Delete?", std::nullopt, std::nullopt, btn_retry);
    int got = 0;
    // With no style given, the check happens when the box is shown, and the box falls back to its
    // escape answer.
    EXPECT_NONFATAL_FAILURE(got = d.msgbox("Delete?", 36), "has no button Retry");
    EXPECT_EQ(got, btn_no);
}

TEST(scripted_dialogs, done_fails_for_each_box_not_shown) {
    scripted_dialogs d;
    d.expect_input("Enter range", "300").expect_msg("Calculating...");
    d.inputbox("Enter range");
    bool ok = true;
    // One failure lists every unshown box, and the queue is emptied afterwards.
    EXPECT_NONFATAL_FAILURE(ok = d.done(), "1 expected box(es) not shown:\n  message box: \"Calculating...\"");
    EXPECT_FALSE(ok);
    EXPECT_EQ(d.pending(), 0);
}

}  // namespace
