#pragma once

// Message and input boxes. Windows show them through this interface: the Qt
// implementation for people, `scripted_dialogs` for tests.

#include <QPoint>
#include <QRect>
#include <QPointer>
#include <QString>
#include <optional>

class QWidget;

enum msg_button { btn_ok = 1, btn_cancel = 2, btn_abort = 3, btn_retry = 4, btn_ignore = 5, btn_yes = 6, btn_no = 7 };

// Style numbers: buttons (0 OK, 1 OK/Cancel, 2 Abort/Retry/Ignore, 3 Yes/No/Cancel,
// 4 Yes/No, 5 Retry/Cancel) plus icon (16 critical, 32 question, 48 exclamation,
// 64 information). The program uses 0, 16, 17, 20, 32, 36, 37, 48, 49, 52, 53.
enum class msg_icon { none, critical, question, exclamation, information };

struct msg_style {
    int buttons[3] = {btn_ok, 0, 0};  // the buttons in order, 0 after the last
    int count = 1;
    msg_icon icon = msg_icon::none;

    static msg_style of(int style);
    bool has(int button) const;
    // The answer when the box is closed without a button: Cancel where there
    // is one, else No, else Abort, else OK.
    int escape_answer() const;
};

// The title shown by a box that gives none of its own.
QString app_title();
// `title`, or the application's title when it is empty.
QString box_title(const QString& title);

class dialogs {
public:
    virtual ~dialogs() = default;
    // Message box by style number (0, 16, 17, 20, 32, 36, 37, 48, 49, 52, 53): buttons + icon; returns the button
    // pressed. An empty title shows the application's title ("Brevanta").
    virtual int msgbox(const QString& text, int style = 0, const QString& title = QString()) = 0;
    // Input box: prompt, title, default text, optional top-left position in twips, masked (password) mode.
    // Returns "" for an empty answer and for Cancel. The answer is one line: a line break or other control
    // character typed or pasted into it comes back as a blank, a bidirectional format character as nothing
    // (one_line).
    QString inputbox(const QString& prompt, const QString& title = QString(), const QString& def = QString(),
                     std::optional<QPoint> pos_twips = std::nullopt, bool masked = false);

protected:
    // Shows the input box and returns the answer as it was given.
    virtual QString ask(const QString& prompt, const QString& title, const QString& def,
                        std::optional<QPoint> pos_twips, bool masked) = 0;
};

// The width (pixels) a window needs to show `title` whole in the window
// manager's title bar, with its icon and buttons.
int title_width(const QString& title);

// Where a box whose frame is `box` stands clear of `area` (both in screen
// pixels) on `screen`: where it is when it does not cover the area; else just
// right of the area when the screen has room there, else just below it, else
// as far right as the screen allows.
QPoint clear_place(const QRect& box, const QRect& area, const QRect& screen);

// The critical box of a failure that ended a command: `text`, then a carriage
// return and `detail` when there is one. One at a time: a failure while such a
// box is up is only written to the log, so a failing repaint cannot stack boxes.
void failure_box(dialogs& dlg, QString text, const char* detail);

// Modal Qt boxes over `parent` (or over the active window when there is none).
// Message boxes carry the object name "msgbox", input boxes "inputbox" with the
// children "prompt" (label), "answer" (text box), "ok" and "cancel" (buttons).
class qt_dialogs : public dialogs {
public:
    explicit qt_dialogs(QWidget* parent = nullptr);

    int msgbox(const QString& text, int style = 0, const QString& title = QString()) override;

    void set_parent(QWidget* parent);
    // A message box over the window that holds `w` does not cover `w` while
    // it shows: placed as usual, it moves right just clear of it, as far as
    // the screen allows.
    void keep_clear_of(QWidget* w);

protected:
    QString ask(const QString& prompt, const QString& title, const QString& def, std::optional<QPoint> pos_twips,
                bool masked) override;

private:
    QPointer<QWidget> parent_;
    QPointer<QWidget> keep_clear_;
};
