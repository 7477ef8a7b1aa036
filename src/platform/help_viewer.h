#pragma once

// Help. The program's help file is found in the working folder by name,
// without regard to letter case ("brevanta.hlp"; F1 asks for "Brevanta.hlp",
// which is the same file). It is our own format, one HTML document:
//
//   <html><head><style> ...shared style sheet... </style></head><body>
//   <!-- topic id="vel_error" context="27" title="Vel and Error"
//        keywords="velocity;error;Calculate menu" -->
//   <h2>Vel and Error</h2>
//   <p>First paragraph: also the What's This text.</p> ...
//   <!-- topic id="..." ... -->
//   ...
//   </body></html>
//
// Each marker comment starts a topic that runs to the next marker (or to
// </body>). `id` names the topic for links (<a href="#id">); `context` is the
// optional help context number; `keywords` are separated by ';'. The topic
// with id "contents" is the contents page. Opened in a browser the file reads
// as one long page of all topics.
//
// The viewer shows only the topics' HTML: links move between topics, every
// other link and every external resource (pictures, style files) is ignored,
// and nothing in the file is run.

#include <map>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTextBrowser;

// Context numbers of the menu items' topics.
namespace help_ctx {
constexpr int scope_clicks = 1;  // Scope Clicks, Set number of clicks, Clear
constexpr int password = 2;      // Password, New Password, Enable Edit Save
constexpr int lead = 3;
constexpr int new_rifle = 6;
constexpr int add_cartridge = 7;
constexpr int delete_rifle = 15;
constexpr int print_results = 16;
constexpr int edit_rifle = 17;
constexpr int rifle_name = 18;
constexpr int sightin_range = 19;  // Edit > Rifle > Sight-in
constexpr int scope_height = 20;
constexpr int apply_active = 21;
constexpr int preferences = 22;
constexpr int graphic = 23;
constexpr int select_active = 24;
constexpr int clear_active = 25;
constexpr int delete_cartridge = 26;
constexpr int vel_error = 27;
constexpr int scope_adjustment = 28;
constexpr int sight_in = 29;   // the Sight In command
constexpr int elevation = 30;  // Elevation, Set, Zero
constexpr int sound = 31;      // Sound, On, Off
// Windows and areas, for F1 and What's This in them.
constexpr int main_window = 100;
constexpr int toolbar = 101;
constexpr int summary_box = 102;
constexpr int results = 103;
constexpr int table = 104;
constexpr int start_page = 105;
constexpr int new_rifle_window = 106;
constexpr int add_cartridge_window = 107;
constexpr int bc_calculator = 108;
constexpr int sightin_window = 109;
constexpr int select_rifle = 110;
constexpr int wind = 111;
constexpr int compensation = 112;
constexpr int resolution = 113;
constexpr int print_setup = 114;
constexpr int chrono = 115;
constexpr int active_frame = 116;
}  // namespace help_ctx

class help_file {
public:
    struct topic {
        QString id;
        int context = 0;  // 0: none
        QString title;
        QStringList keywords;
        QString html;
    };

    // Reads and parses a file; false (and no topics) when it cannot be read
    // or holds no topic.
    bool load(const QString& path);
    // Parses text in the format above.
    void parse(const QString& text);

    bool empty() const { return topics_.empty(); }
    const std::vector<topic>& topics() const { return topics_; }
    const topic* by_context(int context) const;
    const topic* by_id(const QString& id) const;
    // The topic "contents", else the first topic.
    const topic* contents() const;

    // Every keyword once, sorted without regard to case.
    QStringList keywords() const;
    // The keywords that begin with `partial` (case ignored); all for "".
    QStringList keywords_matching(const QString& partial) const;
    // The topics that carry `keyword` (case ignored), in file order.
    std::vector<const topic*> topics_for_keyword(const QString& keyword) const;

    // The What's This text of a topic: its first paragraph; "" when none.
    QString whats_this(int context) const;
    QString style_sheet() const { return style_; }

private:
    std::vector<topic> topics_;
    QString style_;
};

// The non-modal help window.
class help_viewer : public QWidget {
    Q_OBJECT
public:
    // The help commands the program gives, by number.
    enum command { help_context = 1, help_quit = 2, help_contents = 3, help_partial_key = 261 };

    explicit help_viewer(const QString& file_name = "brevanta.hlp", QWidget* parent = nullptr);
    ~help_viewer() override;

    // Runs a help command: help_context shows the topic `context`,
    // help_contents the contents, help_partial_key the keyword search with
    // `key` typed in (empty: the search with nothing typed), help_quit closes.
    void show_help(int cmd, int context = 0, const QString& key = {});

    void show_contents();
    void show_search(const QString& partial = {});
    // Shows the topic with that context number; an unknown number shows the
    // contents and returns false.
    bool show_context(int context);
    bool show_topic(const QString& id);
    void quit();

    // Sets the help context number of a widget or action (F1 and What's This):
    // the dynamic property "help_topic", which may also be set directly.
    static void set_help_context(QObject* target, int context);
    static int help_context_of(const QObject* target);
    // Gives every widget and action under `root` that has a help context its
    // What's This text from the help file.
    void apply_whats_this(QWidget* root);
    // F1 in any window of the program opens the topic of the highlighted menu
    // item (in an open menu with nothing highlighted, the item that opened
    // it; in a menu bar the keys have selected, its title), else of the
    // focused control. Where that has no topic in the help file, the nearest
    // one that has: the menus the item lies in, then the frames and the
    // window around it (a message box: the window it came up over); the
    // contents only where none has.
    void enable_f1();

    // The help file as last read (read again when it has changed on disk).
    const help_file& file();
    QString current_topic_id() const { return current_id_; }
    QTextBrowser* browser() const { return browser_; }
    QLineEdit* search_box() const { return search_edit_; }
    QListWidget* keyword_list() const { return keyword_list_; }
    QListWidget* topic_list() const { return topic_list_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reload_if_changed();
    void show_page(const help_file::topic* t, bool remember);
    void show_missing();
    void fill_keywords(const QString& partial);
    void fill_topics();
    void open_selected_topic();
    void go_back();
    void bring_up();
    bool placed_ = false;  // shown once, at its first place
    void follow_modal();
    void leave_modal();

    QString file_name_;
    QString loaded_path_;
    qint64 loaded_stamp_ = -1;
    help_file file_;
    QString current_id_;
    QStringList history_;
    bool f1_installed_ = false;
    QPointer<QWidget> home_parent_;  // the parent given at construction
    QPointer<QWidget> modal_host_;   // a modal window the viewer is lent to

    QTextBrowser* browser_ = nullptr;
    QWidget* search_pane_ = nullptr;
    QLineEdit* search_edit_ = nullptr;
    QListWidget* keyword_list_ = nullptr;
    QListWidget* topic_list_ = nullptr;
    QPushButton* back_button_ = nullptr;
};
