#include "mainwin/start_page.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <functional>

#include "mainwin/help_sound.h"
#include "mainwin/layout.h"
#include "mainwin/prefs.h"
#include "mainwin/results_area.h"
#include "mainwin/select_rifle.h"
#include "platform/canvas.h"
#include "platform/cut_text.h"
#include "platform/form_keys.h"
#include "platform/help_viewer.h"
#include "platform/sound_player.h"
#include "platform/twips.h"
#include "platform/text_util.h"

// The start page's pictures are compiled into this library.
static void init_start_images() { Q_INIT_RESOURCE(start_images); }

// An icon of the page: a choice by a click, or by Tab and Enter or Space.
class start_icon : public picture_box {
public:
    start_icon(const QString& resource, QWidget* parent, std::function<void()> click)
        : picture_box(resource, parent), click_(std::move(click)) {
        setCursor(Qt::PointingHandCursor);
        click_by_keys(this, click_);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) click_();
    }
    void paintEvent(QPaintEvent* e) override {
        picture_box::paintEvent(e);
        QPainter p(this);
        paint_focus_mark(this, p);
    }

private:
    std::function<void()> click_;
};

namespace {


// Twips <-> pixels of the screen.
int px(double twips) { return static_cast<int>(std::lround(twips / twips_per_pixel_y())); }
double tw(int pixels) { return pixels * twips_per_pixel_y(); }

void place(QWidget* w, double left, double top) { w->move(px(left), px(top)); }

const char* const icon_files[4] = {"demo", "last", "select", "new"};

}  // namespace

start_window::start_window(session& sess, start_page_state& st, QWidget* main_window)
    : QDialog(main_window), s(sess), state(st), main_(main_window) {
    init_start_images();
    setObjectName("start");
    help_viewer::set_help_context(this, help_ctx::start_page);
    setModal(true);
    // A fixed window without minimize and maximize buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    no_min_max_buttons(this);

    Picture1 = new picture_box(QStringLiteral(":/start/start.svg"), this);
    Picture1->setObjectName("Picture1");
    Picture1->setAutoFillBackground(true);
    QPalette black = Picture1->palette();
    black.setColor(QPalette::Window, Qt::black);
    Picture1->setPalette(black);

    for (int i = 0; i < 4; ++i) {
        Image[i] = new start_icon(QStringLiteral(":/start/%1.svg").arg(QLatin1String(icon_files[i])), Picture1,
                                  [this, n = i + 1] { choose(n); });
        Image[i]->setObjectName(QStringLiteral("Image%1").arg(i + 1));
        Image[i]->resize(px(480), px(480));

        auto* l = new QLabel(Picture1);
        l->setObjectName(QStringLiteral("lbl_select_%1").arg(i + 1));
        l->setFont(arial(12, true));
        l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        l->setAttribute(Qt::WA_TranslucentBackground);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->setWordWrap(true);
        lbl_select[i] = l;
    }

    hole = new picture_box(QStringLiteral(":/start/hole.svg"), Picture1);
    hole->setObjectName("hole");
    hole->resize(px(465), px(465));
    hole->setAttribute(Qt::WA_TransparentForMouseEvents);
    hole->hide();

    Check1 = new QCheckBox(Picture1);
    Check1->setObjectName("Check1");
    Check1->setFont(arial(9, true));
    // A light grey box with a dark tick; its caption (none) would be white.
    QPalette grey = Check1->palette();
    grey.setColor(QPalette::Base, QColor(192, 192, 192));
    grey.setColor(QPalette::Button, QColor(192, 192, 192));
    grey.setColor(QPalette::Text, Qt::black);
    grey.setColor(QPalette::WindowText, Qt::white);
    Check1->setPalette(grey);
    Check1->setChecked(true);
    Check1->adjustSize();

    Label2 = new QLabel(QStringLiteral("Show this screen at start up."), Picture1);
    Label2->setObjectName("Label2");
    Label2->setFont(arial(7.5, true));
    Label2->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    Label2->adjustSize();
}

start_window::~start_window() = default;

void start_window::Form_Load() {
    // Size: the client area is exactly the picture.
    const int side = picture_pixels;
    Picture1->setGeometry(0, 0, side, side);
    setFixedSize(side, side);

    // Place: centred over the main window.
    const QRect main = main_ ? main_->frameGeometry() : QRect(0, 0, side, side);
    const QSize page = frameGeometry().size();
    move(main.left() + (main.width() - page.width()) / 2, main.top() + (main.height() - page.height()) / 2);

    // The hole in the middle of the picture.
    const double inner_h = tw(Picture1->height()), inner_w = tw(Picture1->width());
    const double hole_top = (inner_h - tw(hole->height())) / 2;
    place(hole, (inner_w - tw(hole->width())) / 2, hole_top);

    // Texts.
    lbl_select[0]->setText(QStringLiteral("Select the Demonstration Rifle."));
    lbl_select[2]->setText(QStringLiteral("Select a different rifle."));
    lbl_select[3]->setText(QStringLiteral("Create a new rifle definition."));
    // The fourth label is sized to its text; the others wrap at its width.
    lbl_select[3]->setWordWrap(false);
    lbl_select[3]->adjustSize();
    const int label_w = lbl_select[3]->width();
    const double w = tw(Image[3]->width());
    const double x = (inner_w - tw(label_w) - w - 50) / 2;
    // A word wider than that (a rifle name without blanks) cannot wrap: its
    // label grows to the word, as far as the picture's right edge allows.
    const int room = px(inner_w - 50) - px(x + w + 50);
    // The rifle's name keeps to one line, so that its row stays two lines
    // high and the rows above the hole stay on the page. A name too wide for
    // that room is cut short with "..." (its full stop goes with the cut),
    // and the icon and the label show the whole name as a tip.
    const QString name = shown_name(s.settings.last_rifle);
    const QFontMetrics name_fm(lbl_select[1]->font());
    QString shown = name + QStringLiteral(".");
    QString tip;
    if (name_fm.horizontalAdvance(shown) + 1 > room) {
        shown = cut_with_dots(name_fm, name, room);
        tip = name;
    }
    Image[1]->setToolTip(tip);
    lbl_select[1]->setToolTip(tip);
    lbl_select[1]->setAttribute(Qt::WA_TransparentForMouseEvents, tip.isEmpty());
    lbl_select[1]->setText(QStringLiteral("Select the last rifle used, ") + shown);
    for (int i = 0; i < 3; ++i) {
        const QFontMetrics fm(lbl_select[i]->font());
        int longest = 0;
        for (const QString& word : lbl_select[i]->text().split(QLatin1Char(' ')))
            longest = std::max(longest, fm.horizontalAdvance(word) + 1);
        if (i == 1) longest = std::max(longest, fm.horizontalAdvance(shown) + 1);
        const int width = std::max(label_w, std::min(longest, room));
        lbl_select[i]->resize(width, lbl_select[i]->heightForWidth(width));
    }

    // Rows: two above the hole, two below it.
    const double h = std::max(tw(lbl_select[0]->height()), tw(lbl_select[1]->height()));
    double row[4];
    row[0] = hole_top - 2 * h - 200;
    row[1] = row[0] + h + 100;
    row[2] = hole_top + tw(hole->width()) + 100;
    row[3] = row[2] + h + 100;
    for (int i = 0; i < 4; ++i) {
        place(Image[i], x, row[i]);
        place(lbl_select[i], x + w + 50, row[i] + tw(Image[i]->height()) / 2 - tw(lbl_select[i]->height()) / 2);
    }

    Check1->setChecked(true);
    setWindowTitle(QStringLiteral("Brevanta ") + s.limits.edition_word + QStringLiteral(" Edition"));

    const double check_top = row[3] + h + 100;
    const double check_left = (inner_w - tw(Label2->width()) - tw(Check1->width()) - 50) / 2;
    place(Check1, check_left, check_top);
    place(Label2, check_left + tw(Check1->width()) + 50, check_top);
}

void start_window::choose(int n) {
    if (unloaded_) return;
    state.start_choice = n;
    // With no last rifle the second row behaves as "Select a different rifle."
    if (n == 2 && s.settings.last_rifle.isEmpty()) state.start_choice = 3;
    accept();
}

void start_window::show_hole() {
    if (!unloaded_) hole->show();
}

void start_window::done(int r) {
    if (!unloaded_) {
        unloaded_ = true;
        s.settings.start_page_on = Check1->isChecked();
        hide();
        // The main window repaints before the choice is carried out.
        QCoreApplication::processEvents();
    }
    QDialog::done(r);
}

// ---------------------------------------------------------------------------

start_page::start_page(mainform& mf) : m(mf) {
    m.on_first_activation([this] { first_activation(); });
}

void start_page::show_start_page() {
    start_window page(m.s, state, &m);
    page_ = &page;
    if (auto* sound = m.group<help_sound>()) {
        // The shot's completion may come after the page has closed, or after
        // it is gone: the hole is shown only on a page that is still up.
        QPointer<start_window> guard(&page);
        sound->mmform().attach_start_page(&state.played_hole_sound, [guard] {
            if (guard && !guard->closed()) guard->show_hole();
        });
        sound->mmform().start_page_shot();
    }
    page.Form_Load();
    if (!page.closed()) page.exec();
}

void start_page::first_activation() {
    session& s = m.s;
    canvas* sf = m.surface();
    auto* layout = m.group<window_layout>();

    if (s.settings.start_page_on) {
        sf->set_back_color(QColor(128, 128, 128));
        show_start_page();
    }
    if (layout) layout->check_small_screen();
    sf->set_back_color(Qt::white);
    m.enable_toolbar();

    switch (state.start_choice) {
        case 1:
            m.load_demo_rifle();
            break;
        case 2:
            if (auto* sel = m.group<select_rifle_group>()) sel->select_last();
            break;
        case 3:
            m.click(QStringLiteral("mnu_selectrifle"));
            break;
        case 4:
            m.click(QStringLiteral("mnu_newrifle"));
            break;
        default:
            break;
    }
    state.start_choice = 0;

    if (auto* prefs = m.group<prefs_group>()) prefs->check_prefs_start->setChecked(s.settings.start_page_on);
    if (auto* clicks = sf->findChild<QLabel*>(QStringLiteral("lbl_clicks"))) clicks->show();
    if (layout) layout->place_frames();
}

REGISTER_COMMAND_GROUP(start_page, 210);
