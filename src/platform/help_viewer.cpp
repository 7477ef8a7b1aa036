/*
 * Splits an HTML help file into topics at `<!-- topic ... -->` markers and shows them in a window
 * of its own. help_file parses the text: the style sheet in the part before the first marker, then
 * one topic per marker, with an id, a context number, a title, keywords and the HTML body. It
 * answers lookups by context, by id and by keyword prefix. help_viewer shows these topics with a
 * Contents button, a keyword search pane and a Back history. It reloads the file whenever its path
 * or modification time changes. It moves under whatever modal window is up, and its F1 filter
 * picks the topic nearest to the highlighted menu item or the focused control.
 */
#include "platform/help_viewer.h"

#include "platform/window_frame.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/sound_player.h"  // find_file_nocase

namespace {

// Dynamic property holding a widget's or action's context number; where it was never set,
// help_context_of reads it as 0, which by_context treats as no topic.
const char* const context_property = "help_topic";

QString decode_attr(QString s) {
    s.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&#39;", "'");
    // The ampersand is decoded last so text is decoded only once: "&amp;lt;" becomes "&lt;", not
    // "<".
    return s.replace("&amp;", "&");
}

// A text browser that loads nothing from outside the page it was given.
class closed_browser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    // Each resource the page refers to (image, linked style sheet) comes back as an empty variant,
    // so only the HTML handed to setHtml is shown.
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

// The item whose menu `item` lies in (a submenu's parent, a menu bar
// title); null for a title of the bar.
QAction* parent_item(const QAction* item) {
    // A menu listing the item, other than a menu the item itself opens, gives that menu's own
    // item; a menu bar is no QMenu, so a bar title finds none and gets null.
    for (QObject* o : item->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(o); menu && menu->menuAction() != item) return menu->menuAction();
    return nullptr;
}

// The window whose menu bar (or whose control) opened `menu`.
QWidget* window_of_menu(QMenu* menu) {
    const QAction* a = menu->menuAction();
    // Climbs from the menu's item through parent items, at most 16 steps, until one of them sits
    // in a menu bar.
    for (int depth = 0; a && depth < 16; ++depth, a = parent_item(a))
        for (QObject* o : a->associatedObjects())
            if (auto* bar = qobject_cast<QMenuBar*>(o)) return bar->window();
    // Without a menu bar in the chain, the window of the menu's parent widget, else the active
    // window.
    QWidget* parent = menu->parentWidget();
    return parent ? parent->window() : QApplication::activeWindow();
}

}  // namespace

// ---------------------------------------------------------------------------
// help_file

bool help_file::load(const QString& path) {
    // Cleared first so a failed open leaves no topics; the result is false also when the file
    // holds no marker.
    topics_.clear();
    style_.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    parse(QString::fromUtf8(f.readAll()));
    return !topics_.empty();
}

void help_file::parse(const QString& text) {
    topics_.clear();
    style_.clear();
    static const QRegularExpression marker(R"(<!--\s*topic\b(.*?)-->)",
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression attr(R"re((\w+)\s*=\s*"([^"]*)")re");
    static const QRegularExpression style(R"(<style[^>]*>(.*?)</style>)",
                                          QRegularExpression::DotMatchesEverythingOption |
                                              QRegularExpression::CaseInsensitiveOption);

    // Markers are collected in order; each topic's body runs from the end of its marker to the
    // start of the next one.
    auto it = marker.globalMatch(text);
    std::vector<QRegularExpressionMatch> marks;
    while (it.hasNext()) marks.push_back(it.next());
    // Without a marker the file has no topics and no style sheet.
    if (marks.empty()) return;

    // Only a `<style>` element before the first marker is taken; one inside a topic stays part of
    // its HTML.
    const QString head = text.left(marks.front().capturedStart());
    if (auto m = style.match(head); m.hasMatch()) style_ = m.captured(1).trimmed();

    for (size_t i = 0; i < marks.size(); ++i) {
        const auto& m = marks[i];
        const qsizetype from = m.capturedEnd();
        // The last topic runs to the end of the text.
        qsizetype to = i + 1 < marks.size() ? marks[i + 1].capturedStart() : text.size();
        QString body = text.mid(from, to - from);
        // Only the last body can contain the page's closing tags, so only it is cut at `</body>`:
        // "<p>x</p></body></html>" keeps "<p>x</p>".
        if (i + 1 == marks.size()) {
            const qsizetype end = body.indexOf("</body>", 0, Qt::CaseInsensitive);
            if (end >= 0) body.truncate(end);
        }
        topic t;
        // Attributes are key="value" pairs inside the marker, with keys compared in lower case;
        // unknown keys are ignored, and a repeated key overrides the earlier one. A context that
        // is not a number becomes 0.
        auto ai = attr.globalMatch(m.captured(1));
        while (ai.hasNext()) {
            const auto a = ai.next();
            const QString key = a.captured(1).toLower();
            const QString value = decode_attr(a.captured(2));
            if (key == "id")
                t.id = value.trimmed();
            else if (key == "context")
                t.context = value.trimmed().toInt();
            else if (key == "title")
                t.title = value.trimmed();
            else if (key == "keywords")
                for (const QString& k : value.split(';', Qt::SkipEmptyParts))
                    if (!k.trimmed().isEmpty()) t.keywords << k.trimmed();
        }
        // A marker without an id gets its position: the third marker becomes "topic3", which its
        // title also takes when it has none.
        if (t.id.isEmpty()) t.id = QString("topic%1").arg(i + 1);
        if (t.title.isEmpty()) t.title = t.id;
        t.html = body.trimmed();
        topics_.push_back(std::move(t));
    }
}

const help_file::topic* help_file::by_context(int context) const {
    // 0 stands for no context; when two topics share a number, the first one wins.
    if (context == 0) return nullptr;
    for (const auto& t : topics_)
        if (t.context == context) return &t;
    return nullptr;
}

const help_file::topic* help_file::by_id(const QString& id) const {
    // Ids compare without case, so "Contents" finds "contents"; the first match wins.
    for (const auto& t : topics_)
        if (t.id.compare(id, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

const help_file::topic* help_file::contents() const {
    // The topic with id "contents", else the first topic, else null for an empty file.
    if (const topic* t = by_id("contents")) return t;
    return topics_.empty() ? nullptr : &topics_.front();
}

QStringList help_file::keywords() const {
    // Duplicates differing only in case are dropped, keeping the first spelling met in topic
    // order.
    QStringList all;
    for (const auto& t : topics_)
        for (const QString& k : t.keywords)
            if (!all.contains(k, Qt::CaseInsensitive)) all << k;
    // Sorted without case; the exact comparison breaks ties so the order is total.
    std::sort(all.begin(), all.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return all;
}

QStringList help_file::keywords_matching(const QString& partial) const {
    const QString p = partial.trimmed();
    QStringList out;
    // An empty or all-blank prefix matches every keyword.
    for (const QString& k : keywords())
        if (k.startsWith(p, Qt::CaseInsensitive)) out << k;
    return out;
}

// Topics come in file order; the keyword is trimmed and compared without case.
std::vector<const help_file::topic*> help_file::topics_for_keyword(const QString& keyword) const {
    std::vector<const topic*> out;
    for (const auto& t : topics_)
        if (t.keywords.contains(keyword.trimmed(), Qt::CaseInsensitive)) out.push_back(&t);
    return out;
}

// The What's This text is the topic's title in bold over the inner HTML of its first paragraph; it
// is empty when there is no topic or the topic has no `<p>`.
QString help_file::whats_this(int context) const {
    const topic* t = by_context(context);
    if (!t) return {};
    static const QRegularExpression para(R"(<p\b[^>]*>(.*?)</p>)", QRegularExpression::DotMatchesEverythingOption |
                                                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = para.match(t->html);
    if (!m.hasMatch()) return {};
    return "<p><b>" + t->title.toHtmlEscaped() + "</b></p><p>" + m.captured(1).trimmed() + "</p>";
}

// ---------------------------------------------------------------------------
// help_viewer

help_viewer::help_viewer(const QString& file_name, QWidget* parent)
    : QWidget(parent), file_name_(file_name), home_parent_(parent) {
    setObjectName("help_viewer");
    setWindowFlag(Qt::Window, true);
    setWindowTitle("Brevanta Help");
    resize(720, 520);

    auto* contents = new QPushButton("Contents", this);
    contents->setObjectName("help_contents_button");
    auto* search = new QPushButton("Search", this);
    search->setObjectName("help_search_button");
    back_button_ = new QPushButton("Back", this);
    back_button_->setObjectName("help_back_button");
    // Stays disabled until show_page has put an id on the history.
    back_button_->setEnabled(false);
    connect(contents, &QPushButton::clicked, this, [this] { show_contents(); });
    connect(search, &QPushButton::clicked, this, [this] { show_search(search_edit_->text()); });
    connect(back_button_, &QPushButton::clicked, this, [this] { go_back(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(search);
    buttons->addWidget(back_button_);
    buttons->addStretch();

    search_pane_ = new QWidget(this);
    search_pane_->setObjectName("help_search_pane");
    search_edit_ = new QLineEdit(search_pane_);
    search_edit_->setObjectName("help_search_box");
    keyword_list_ = new QListWidget(search_pane_);
    keyword_list_->setObjectName("help_keywords");
    topic_list_ = new QListWidget(search_pane_);
    topic_list_->setObjectName("help_topics");
    auto* show_button = new QPushButton("Show Topic", search_pane_);
    show_button->setObjectName("help_show_topic");
    auto* pane = new QVBoxLayout(search_pane_);
    pane->setContentsMargins(0, 0, 0, 0);
    auto* first = new QLabel("Type the first letters of a word:", search_pane_);
    first->setBuddy(search_edit_);
    pane->addWidget(first);
    pane->addWidget(search_edit_);
    pane->addWidget(keyword_list_, 3);
    pane->addWidget(new QLabel("Topics on the chosen word:", search_pane_));
    pane->addWidget(topic_list_, 1);
    pane->addWidget(show_button, 0, Qt::AlignRight);
    search_pane_->hide();

    connect(search_edit_, &QLineEdit::textEdited, this, [this](const QString& t) { fill_keywords(t); });
    connect(search_edit_, &QLineEdit::returnPressed, this, [this] { open_selected_topic(); });
    connect(keyword_list_, &QListWidget::currentRowChanged, this, [this] { fill_topics(); });
    connect(keyword_list_, &QListWidget::itemActivated, this, [this] { open_selected_topic(); });
    connect(topic_list_, &QListWidget::itemActivated, this, [this] { open_selected_topic(); });
    connect(show_button, &QPushButton::clicked, this, [this] { open_selected_topic(); });

    browser_ = new closed_browser(this);
    browser_->setObjectName("help_browser");
    // With links not opened by the browser, anchorClicked decides what a click does.
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
    QFont text_font("Arial");
    text_font.setPointSizeF(9.75);
    browser_->document()->setDefaultFont(text_font);
    // A link like "#sight_in" (no scheme, no path) opens the topic with id "sight_in"; every other
    // link does nothing.
    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        // Only links to other topics of this file are followed.
        if (url.scheme().isEmpty() && url.path().isEmpty() && url.hasFragment()) show_topic(url.fragment());
    });

    auto* split = new QSplitter(this);
    split->addWidget(search_pane_);
    split->addWidget(browser_);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({220, 500});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(split, 1);
}

help_viewer::~help_viewer() {
    if (f1_installed_ && qApp) qApp->removeEventFilter(this);
    if (modal_host_) modal_host_->removeEventFilter(this);
}

void help_viewer::reload_if_changed() {
    // A missing file gets stamp -1. The early return needs a found file whose path and time are
    // unchanged, so a missing file is looked for again on every call.
    const QString path = find_file_nocase(QDir::currentPath(), file_name_);
    const qint64 stamp = path.isEmpty() ? -1 : QFileInfo(path).lastModified().toMSecsSinceEpoch();
    if (path == loaded_path_ && stamp == loaded_stamp_ && !path.isEmpty()) return;
    loaded_path_ = path;
    loaded_stamp_ = stamp;
    // A failed load resets to an empty file; contents() is then null and pages show the
    // missing-file text.
    if (path.isEmpty() || !file_.load(path)) file_ = help_file{};
    browser_->document()->setDefaultStyleSheet(file_.style_sheet());
    // Keyword list rebuilt from the new file, keeping the current search text.
    fill_keywords(search_edit_->text());
}

const help_file& help_viewer::file() {
    reload_if_changed();
    return file_;
}

// A modal window (New Rifle, Add Cartridge, Sight In) blocks every other
// window, so help asked for from it would be out of reach. While such a window
// is up the viewer becomes a window of it, and goes back when it closes.
void help_viewer::follow_modal() {
    QWidget* modal = QApplication::activeModalWidget();
    // Nothing to do with no modal window up, or when the viewer already lives under it.
    if (!modal || modal == this || modal == parentWidget()) return;
    // Leaves any earlier host first, so only one window is ever filtered.
    leave_modal();
    // setParent replaces the window flags, so Qt::Window is added again to keep the viewer a
    // top-level window.
    setParent(modal, windowFlags() | Qt::Window);
    modal_host_ = modal;
    modal->installEventFilter(this);
}

void help_viewer::leave_modal() {
    if (!modal_host_) return;
    modal_host_->removeEventFilter(this);
    modal_host_ = nullptr;
    // setParent hides the widget, so its visibility and geometry are saved and restored around it.
    const bool shown = isVisible();
    const QRect place = geometry();
    setParent(home_parent_, windowFlags() | Qt::Window);
    setGeometry(place);
    if (shown) show();
}

void help_viewer::bring_up() {
    follow_modal();
    if (!isVisible()) {
        // Wholly on the screen, frame included, whatever the scale; the
        // first time over the window it was asked for from.
        keep_on_screen(this, parentWidget() ? parentWidget() : QApplication::activeWindow(), !placed_);
        placed_ = true;
    }
    show();
    raise();
    activateWindow();
}

void help_viewer::show_missing() {
    current_id_.clear();
    browser_->setPlainText(QString("The help file %1 was not found in the working folder %2.")
                               .arg(file_name_, QDir::toNativeSeparators(QDir::currentPath())));
}

void help_viewer::show_page(const help_file::topic* t, bool remember) {
    if (!t) {
        show_missing();
        return;
    }
    // The previous page goes on the history only when asked, when a page was shown and when it
    // differs: A then B then B stores just A.
    if (remember && !current_id_.isEmpty() && current_id_ != t->id) history_ << current_id_;
    back_button_->setEnabled(!history_.isEmpty());
    current_id_ = t->id;
    browser_->setHtml(t->html);
    setWindowTitle("Brevanta Help - " + t->title);
}

// Commands other than these four are ignored.
void help_viewer::show_help(int cmd, int context, const QString& key) {
    switch (cmd) {
    case help_context: show_context(context); break;
    case help_quit: quit(); break;
    case help_contents: show_contents(); break;
    case help_partial_key: show_search(key); break;
    default: break;
    }
}

void help_viewer::show_contents() {
    reload_if_changed();
    show_page(file_.contents(), true);
    bring_up();
}

bool help_viewer::show_context(int context) {
    reload_if_changed();
    const help_file::topic* t = file_.by_context(context);
    // An unknown context still shows the contents, but the result reports it as not found.
    show_page(t ? t : file_.contents(), true);
    bring_up();
    return t != nullptr;
}

bool help_viewer::show_topic(const QString& id) {
    reload_if_changed();
    const help_file::topic* t = file_.by_id(id);
    // An unknown id leaves the page as it was, but the window is still brought up.
    if (t) show_page(t, true);
    bring_up();
    return t != nullptr;
}

void help_viewer::show_search(const QString& partial) {
    reload_if_changed();
    search_pane_->show();
    search_edit_->setText(partial);
    fill_keywords(partial);
    // The contents are shown only when no page is up, and go on no history.
    if (current_id_.isEmpty()) show_page(file_.contents(), false);
    bring_up();
    search_edit_->setFocus();
}

void help_viewer::quit() {
    hide();
    search_pane_->hide();
    // With history and current page cleared, the next page shown pushes nothing.
    history_.clear();
    back_button_->setEnabled(false);
    current_id_.clear();
}

void help_viewer::go_back() {
    if (history_.isEmpty()) return;
    const QString id = history_.takeLast();
    // Not remembered, so Back never refills the history; an id gone after a reload shows the
    // missing-file text.
    show_page(file_.by_id(id), false);
}

void help_viewer::fill_keywords(const QString& partial) {
    keyword_list_->clear();
    keyword_list_->addItems(file_.keywords_matching(partial));
    // Selecting row 0 fills the topics through currentRowChanged; the direct call below also
    // covers a list left empty.
    if (keyword_list_->count() > 0) keyword_list_->setCurrentRow(0);
    fill_topics();
}

void help_viewer::fill_topics() {
    topic_list_->clear();
    const QListWidgetItem* k = keyword_list_->currentItem();
    if (!k) return;
    for (const help_file::topic* t : file_.topics_for_keyword(k->text())) {
        auto* item = new QListWidgetItem(t->title, topic_list_);
        // The id is kept with the item, since open_selected_topic opens by id and titles may
        // repeat.
        item->setData(Qt::UserRole, t->id);
    }
    if (topic_list_->count() > 0) topic_list_->setCurrentRow(0);
}

void help_viewer::open_selected_topic() {
    const QListWidgetItem* item = topic_list_->currentItem();
    if (!item) return;
    show_topic(item->data(Qt::UserRole).toString());
}

void help_viewer::set_help_context(QObject* target, int context) {
    if (target) target->setProperty(context_property, context);
}

int help_viewer::help_context_of(const QObject* target) {
    return target ? target->property(context_property).toInt() : 0;
}

void help_viewer::apply_whats_this(QWidget* root) {
    if (!root) return;
    reload_if_changed();
    auto apply_widget = [this](QWidget* w) {
        // Only controls with a context get a text, which is empty when the file has no topic or
        // paragraph for it.
        if (const int c = help_context_of(w)) w->setWhatsThis(file_.whats_this(c));
    };
    apply_widget(root);
    for (QWidget* w : root->findChildren<QWidget*>()) apply_widget(w);
    for (QAction* a : root->findChildren<QAction*>())
        if (const int c = help_context_of(a)) a->setWhatsThis(file_.whats_this(c));
}

void help_viewer::enable_f1() {
    // Installed at most once; the destructor removes it.
    if (f1_installed_ || !qApp) return;
    qApp->installEventFilter(this);
    f1_installed_ = true;
}

bool help_viewer::eventFilter(QObject* watched, QEvent* event) {
    // A Hide that is not spontaneous comes from the program closing the modal window, not from the
    // window manager minimizing it.
    if (watched == modal_host_ && event->type() == QEvent::Hide && !event->spontaneous()) {
        // The modal window is going (not minimized by the window manager):
        // take the viewer back before it does.
        leave_modal();
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Only F1 with no modifier is handled; other keys pass on.
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) return QWidget::eventFilter(watched, event);

    // The item the user sees highlighted: in the open menu, or when nothing
    // in it is, the item that opened it (a submenu's parent, a menu bar
    // title); in a menu bar the keys have selected, its title. Without one,
    // the control that has the focus.
    QAction* item = nullptr;
    QWidget* place = nullptr;
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        item = menu->activeAction() ? menu->activeAction() : menu->menuAction();
        place = window_of_menu(menu);
        while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    } else if (auto* bar = qobject_cast<QMenuBar*>(QApplication::focusWidget()); bar && bar->activeAction()) {
        item = bar->activeAction();
        place = bar->window();
    } else {
        place = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    }
    // Its own topic, else the nearest the help file has: of the menus it
    // lies in, then of the frame and window around it; the contents last.
    const help_file& f = file();
    int context = 0;
    // Starting from 0, which never has a topic, the walk reads each item's context upward and
    // stops at the first one the file has: an item without one under a submenu item with 12 gives
    // 12 when topic 12 exists. A hit here skips the widget walk.
    for (QAction* a = item; a && !f.by_context(context); a = parent_item(a)) context = help_context_of(a);
    for (QWidget* w = place; w && !f.by_context(context); w = w->parentWidget()) context = help_context_of(w);
    if (f.by_context(context))
        show_context(context);
    else
        show_contents();
    // F1 is consumed whether a topic was found or the contents were shown.
    return true;
}
