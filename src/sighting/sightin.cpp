#include "sighting/sightin.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStyleHints>
#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "common/numtext.h"
#include "platform/dialogs.h"
#include "platform/form_frame.h"
#include "platform/form_keys.h"
#include "platform/help_viewer.h"
#include "platform/pointer.h"
#include "platform/screen_ratio.h"
#include "sighting/target_picture.h"
#include "platform/text_util.h"

namespace {

constexpr double tpp = sightin::twips_per_pixel;
const char* const picture_file = "sightin.bmp";
const QString title = QStringLiteral("Sight In");

int px(double twips) { return static_cast<int>(std::lround(twips / tpp)); }

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The window's own font: Arial 9.75 bold.
QFont form_font() { return arial(9.75, true); }

void set_colours(QWidget* w, const QColor& ground, const QColor& text) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ground);
    p.setColor(QPalette::WindowText, text);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

}  // namespace

namespace sightin_detail {

// The target picture box: a picture with persistent drawing in twips of the
// picture; mouse presses are reported in the same twips. The picture has the
// device pixels of the screen's ratio; the discs drawn on it are kept, so that
// they can be drawn anew on a picture of another ratio.
class target_surface : public QWidget {
public:
    explicit target_surface(QWidget* parent) : QWidget(parent) {
        setObjectName("Picture3");
        setCursor(Qt::CrossCursor);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    std::function<void(Qt::MouseButton, double, double)> on_press;

    // A clean target: the discs drawn so far are gone.
    void set_picture(const QImage& picture) {
        discs_.clear();
        show_picture(picture);
    }
    // The same target, at another ratio, with the discs drawn on it again.
    void redraw_on(const QImage& picture) {
        show_picture(picture);
        for (const disc_op& d : discs_) paint(d);
    }
    const QImage& image() const { return img_; }

    // A circle of the given radius (twips) centred on (x, y) twips.
    void disc(double x, double y, double radius, const QColor& fill, const QColor& outline, int line_width) {
        discs_.push_back({x, y, radius, fill, outline, line_width});
        paint(discs_.back());
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(QPointF(0, 0), img_);
    }
    void mousePressEvent(QMouseEvent* e) override {
        last_button_ = e->button();
        since_press_.start();
        if (on_press) on_press(e->button(), e->position().x() * tpp, e->position().y() * tpp);
    }
    // The second press of a double-click comes as a double-click event: it is
    // no new press. Qt also pairs a press on another window (the OK of the
    // range prompt) with a first press here; that one is a press.
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        if (e->button() == last_button_ && since_press_.isValid() && since_press_.elapsed() <= interval) {
            last_button_ = Qt::NoButton;
            return;
        }
        mousePressEvent(e);
    }

private:
    struct disc_op {
        double x, y, radius;
        QColor fill, outline;
        int line_width;
    };
    void show_picture(const QImage& picture) {
        img_ = picture.convertToFormat(QImage::Format_RGB32);
        img_.setDevicePixelRatio(picture.devicePixelRatio());
        setFixedSize(logical_size(img_));
        update();
    }
    void paint(const disc_op& d) {
        QPainter p(&img_);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(d.outline, d.line_width));
        p.setBrush(d.fill);
        p.drawEllipse(QPointF(d.x / tpp, d.y / tpp), d.radius / tpp, d.radius / tpp);
    }

    QImage img_;
    std::vector<disc_op> discs_;  // drawn since the clean target was set
    Qt::MouseButton last_button_ = Qt::NoButton;
    QElapsedTimer since_press_;  // since the last press on the target
};

// The results box: grey ground, lines of text printed at twips positions. The
// lines are kept, so that they can be printed anew on a picture of another
// ratio.
class results_box : public QWidget {
public:
    explicit results_box(QWidget* parent) : QWidget(parent) {
        setObjectName("Picture1");
        setFixedSize(px(sightin::box_width), px(sightin::box_height));
        wipe();
        on_ratio_change(this, [this] { redraw(); });
    }
    void wipe() {
        lines_.clear();
        redraw();
    }
    void print(double x, double y, const QString& text, const QColor& colour) {
        lines_.push_back({x, y, text, colour});
        paint(lines_.back());
        update();
    }
    const QImage& image() const { return img_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(QPointF(0, 0), img_);
    }

private:
    struct line_op {
        double x, y;
        QString text;
        QColor colour;
    };
    void redraw() {
        img_ = ratio_image(size(), devicePixelRatioF(), QImage::Format_RGB32);
        img_.fill(QColor(192, 192, 192));
        for (const line_op& l : lines_) paint(l);
        update();
    }
    void paint(const line_op& l) {
        QPainter p(&img_);
        p.setFont(form_font());
        p.setPen(l.colour);
        const QFontMetricsF fm(p.font());
        p.drawText(QPointF(l.x / tpp, l.y / tpp + fm.ascent()), l.text);
    }

    QImage img_;
    std::vector<line_op> lines_;  // printed since the last wipe
};

// A label used as a button, by the mouse and by the keys.
class click_label : public QLabel {
public:
    click_label(const QString& text, QWidget* parent) : QLabel(text, parent) {
        click_by_keys(this, [this] {
            if (on_click) on_click();
        });
    }
    std::function<void()> on_click;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && on_click) on_click();
    }
    void paintEvent(QPaintEvent* e) override {
        QLabel::paintEvent(e);
        QPainter p(this);
        paint_focus_mark(this, p);
    }
};

}  // namespace sightin_detail

using namespace sightin_detail;

sightin::sightin(const links& l, hooks h, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), l_(l), hooks_(std::move(h)) {
    setObjectName("sightin");
    help_viewer::set_help_context(this, help_ctx::sightin_window);
    setWindowTitle(title);
    setModal(true);
    no_min_max_buttons(this);
    set_colours(this, Qt::white, Qt::black);

    // Menus.
    menubar_ = new QMenuBar(this);
    auto add = [this](QWidget* owner, const char* name, const QString& text, bool enabled) {
        QAction* a = new QAction(text, owner);
        a->setObjectName(name);
        a->setEnabled(enabled);
        owner->addAction(a);
        return a;
    };
    tgt_exit_ = add(menubar_, "tgt_exit", "Exit", true);
    QMenu* print = menubar_->addMenu("Print");
    print->setObjectName("tgt_print");
    print->menuAction()->setObjectName("tgt_print");
    print_setup_ = add(print, "print_setup", "Setup", true);
    print_results_ = add(print, "print_results", "Results", false);
    print_blank_ = add(print, "print_blank", "Blank Target", true);
    tgt_done_ = add(menubar_, "tgt_done", "Done", false);
    tgt_clear_ = add(menubar_, "tgt_clear", "Clear", false);
    mnu_help_ = add(menubar_, "mnu_help", "Help", true);

    menu_bar_keys(menubar_);
    connect(tgt_exit_, &QAction::triggered, this, [this] { tgt_exit_click(); });
    connect(tgt_done_, &QAction::triggered, this, [this] { tgt_done_click(); });
    connect(tgt_clear_, &QAction::triggered, this, [this] { tgt_clear_click(); });
    connect(mnu_help_, &QAction::triggered, this, [this] {
        if (hooks_.help) hooks_.help();
    });
    // The printouts read the window's state: they wait while the search runs.
    connect(print_setup_, &QAction::triggered, this, [this] {
        if (!busy() && hooks_.print_setup) hooks_.print_setup(*this);
    });
    connect(print_results_, &QAction::triggered, this, [this] {
        if (!busy() && hooks_.print_results) hooks_.print_results(*this);
    });
    connect(print_blank_, &QAction::triggered, this, [this] {
        if (!busy() && hooks_.print_blank) hooks_.print_blank(*this);
    });

    // The client area: the target, with the frames and the results box over it.
    client_ = new QWidget(this);
    client_->setObjectName("client");
    client_->setFont(form_font());
    set_colours(client_, Qt::white, Qt::black);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menubar_);
    layout->addWidget(client_);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    picture3_ = new target_surface(client_);
    picture3_->on_press = [this](Qt::MouseButton b, double x, double y) { mouse_down(b, x, y); };
    on_ratio_change(picture3_, [this] { picture3_->redraw_on(shown_target()); });

    lbl_range_ = new QLabel(picture3_);
    lbl_range_->setObjectName("lbl_range");
    lbl_range_->setFont(form_font());
    set_colours(lbl_range_, Qt::white, QColor(0, 0, 255));

    // Hints frame.
    // The frame's small sans-serif font (8.25 points, not bold).
    const QFont sans = arial(8.25, false);
    frm_tgt_help_ = new QGroupBox("Sight In Hints", client_);
    frm_tgt_help_->setObjectName("frm_tgt_help");
    frm_tgt_help_->setFont(sans);
    frm_tgt_help_->setGeometry(px(228), px(912), px(3840), px(1992));
    set_colours(frm_tgt_help_, QColor(192, 192, 192), Qt::black);
    frm_tgt_help_->setMouseTracking(true);
    frm_tgt_help_->installEventFilter(this);
    const struct {
        const char* text;
        int top;
    } hints[] = {{"* Left mouse button adds shot.", 390},
                 {"* Right mouse button eliminates last shot.", 696},
                 {"* Clear Menu select clears all shots.", 990}};
    for (const auto& hint : hints) {
        auto* lbl = new QLabel(hint.text, frm_tgt_help_);
        lbl->setFont(arial(9, true));
        lbl->adjustSize();
        lbl->move(px(195), px(hint.top));
    }
    check1_ = new QCheckBox("Show this box at start-up.", frm_tgt_help_);
    check1_->setObjectName("Check1");
    check1_->setChecked(true);
    check1_->adjustSize();
    check1_->move(px(690), px(1575));
    command1_ = new QPushButton("OK", frm_tgt_help_);
    command1_->setObjectName("Command1");
    command1_->setGeometry(px(2904), px(1416), px(525), px(420));
    connect(command1_, &QPushButton::clicked, this, [this] { command1_click(); });
    frm_tgt_help_->hide();

    // Question frame of the outlying shots.
    frm_eliminate_ = new QGroupBox("Eliminate Shots", client_);
    frm_eliminate_->setObjectName("frm_eliminate");
    frm_eliminate_->setFont(arial(9, false));
    frm_eliminate_->resize(px(box_width), px(960));
    set_colours(frm_eliminate_, QColor(192, 192, 192), QColor(255, 0, 0));
    // Drawn as the forms drew a frame: opaque, the border all round, the
    // caption standing on its top line, above the question.
    frm_eliminate_->setStyleSheet(
        "QGroupBox#frm_eliminate { border: 1px solid #808080; margin-top: 7px; }"
        "QGroupBox#frm_eliminate::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }");
    keep_whole(frm_eliminate_);
    frm_eliminate_->setMouseTracking(true);
    frm_eliminate_->installEventFilter(this);
    lbl_eliminate_ = new QLabel(frm_eliminate_);
    lbl_eliminate_->setObjectName("lbl_eliminate");
    lbl_eliminate_->setFont(arial(9, false));
    lbl_eliminate_->setWordWrap(true);
    lbl_eliminate_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbl_eliminate_->setGeometry(px(60), px(240), px(1695), px(630));
    set_colours(lbl_eliminate_, QColor(192, 192, 192), Qt::black);
    auto make_button_label = [this](const char* name, const QString& text, int top) {
        auto* b = new click_label(text, frm_eliminate_);
        b->setObjectName(name);
        b->setFont(arial(9, true));
        set_colours(b, Qt::black, Qt::white);
        b->adjustSize();
        b->move(px(2175), px(top));
        return b;
    };
    lbl_ok_ = make_button_label("lbl_ok", "OK", 300);
    lbl_no_ = make_button_label("lbl_no", "NO", 600);
    lbl_ok_->on_click = [this] { lbl_ok_click(); };
    lbl_no_->on_click = [this] { lbl_no_click(); };
    frm_eliminate_->hide();
    // Escape answers the question NO; it never closes the window, so a group
    // on the target is not lost to a stray key.
    frame_keys(
        frm_eliminate_, [this] { return lbl_no_->isVisible(); }, [this] { lbl_no_click(); });
    frame_keys(frm_tgt_help_);
    // The hints read as a message: they open with the focus on their OK.
    open_with_focus_on(frm_tgt_help_, command1_);

    picture1_ = new results_box(client_);
    picture1_->hide();

    load_step();
}

sightin::~sightin() = default;

QAction* sightin::action(const QString& name) const { return findChild<QAction*>(name); }

double sightin::picture_width() const { return picture3_->width() * tpp; }
double sightin::picture_height() const { return picture3_->height() * tpp; }

QImage sightin::target_image() const { return picture3_->image(); }

QImage sightin::clean_target() const {
    // The clean target is the picture file written at load; should it be
    // missing or unreadable, the copy kept in memory stands in.
    QImage file;
    if (QFile::exists(picture_file) && file.load(picture_file, "BMP") && file.size() == memory_target_.size())
        return file;
    return memory_target_;
}

QImage sightin::shown_target() const {
    // On a screen of a higher ratio the window shows the clean target drawn
    // at that ratio, unless the picture file holds another picture.
    const QImage clean = clean_target();
    const qreal ratio = picture3_->devicePixelRatioF();
    if (ratio == 1 || clean.convertToFormat(QImage::Format_RGB32) != memory_target_.convertToFormat(QImage::Format_RGB32))
        return clean;
    if (ratio_target_.devicePixelRatio() != ratio) ratio_target_ = target_picture::draw(ratio);
    return ratio_target_;
}

void sightin::restore_target() { picture3_->set_picture(shown_target()); }

void sightin::load_step() {
    st_.hints_shown = false;
    picture1_->hide();
    l_.result.sightin_done = false;
    st_.input_locked = true;
    st_.shot_count = 0;

    memory_target_ = target_picture::draw();
    memory_target_.save(picture_file, "BMP");  // a failure leaves the copy in memory
    restore_target();

    // The picture sits 45 twips left of the window's edge; the window is as
    // wide as the picture and as high as its menu bar plus the picture.
    picture3_->move(-px(45), 0);
    client_->setFixedSize(picture3_->size());
    adjustSize();

    st_.aim_y = static_cast<float>(picture_height() / 2);
    st_.aim_x = picture_width() / 2;

    for (int i = 1; i <= 11; ++i) {
        st_.shot_x[i] = st_.shot_y[i] = 0;
        st_.flag_x[i] = st_.flag_y[i] = flag_inside;
    }
    frm_eliminate_->hide();
    lbl_range_->hide();
    l_.max_sightin_yards = 500;
}

void sightin::move_twips(double left, double top) {
    const QScreen* sc = screen();
    const double dpi = sc ? sc->logicalDotsPerInchY() : 96.0;
    const double screen_tpp = 1440.0 / (dpi > 0 ? dpi : 96.0);
    move(static_cast<int>(std::lround(left / screen_tpp)), static_cast<int>(std::lround(top / screen_tpp)));
}

void sightin::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!activated_) {
        activated_ = true;
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
    }
}

void sightin::show_hints() { frm_tgt_help_->show(); }

void sightin::Form_Activate() {
    if (!st_.hints_shown && l_.hints_on) {
        st_.input_locked = true;
        show_hints();
        st_.hints_shown = true;
        return;
    }
    for (;;) {
        const QString answer = l_.dlg.inputbox("Enter range in yards for these shots", title, "50");
        if (answer.isEmpty()) {
            tgt_exit_click();
            return;
        }
        // A number beyond the single range (Val gives 1e999 as the largest
        // double) has no single to convert to; it stands as an infinity,
        // which the range test refuses.
        const double typed = Val(answer.toStdString());
        const float range = std::fabs(typed) <= std::numeric_limits<float>::max()
                                ? static_cast<float>(typed)
                                : (typed > 0 ? 1 : -1) * std::numeric_limits<float>::infinity();
        if (range < 50 || range > l_.max_sightin_yards) {
            const QString msg = "Must be" + qs(str_int(50)) + "-" + qs(str_int(l_.max_sightin_yards)) + " yards";
            if (l_.dlg.msgbox(msg, 17, title) == btn_ok) continue;
            tgt_exit_click();
            return;
        }
        l_.result.sightin_yards = static_cast<std::int16_t>(CInt(range));
        lbl_range_->setText(qs(str_int(l_.result.sightin_yards)) + " yds.");
        lbl_range_->adjustSize();
        lbl_range_->move(client_->width() - lbl_range_->width(), px(24));
        lbl_range_->show();
        st_.input_locked = false;
        return;
    }
}

void sightin::command1_click() {
    frm_tgt_help_->hide();
    l_.hints_on = check1_->isChecked();
    Form_Activate();
}

void sightin::draw_hole(int i, int line_width) {
    picture3_->disc(st_.shot_x[i], st_.shot_y[i], hole_radius, Qt::white, Qt::black, line_width);
}

void sightin::mouse_down(Qt::MouseButton button, double x, double y) {
    if (st_.input_locked) return;
    if (button == Qt::LeftButton) {
        tgt_done_->setEnabled(true);
        tgt_clear_->setEnabled(true);
        if (st_.shot_count == sightin_state::max_shots) {
            l_.dlg.msgbox("Can only have 10 shots", 48, title);
            return;
        }
        st_.shot_count += 1;
        st_.shot_x[st_.shot_count] = x;
        st_.shot_y[st_.shot_count] = y;
        draw_hole(st_.shot_count, 2);
        return;
    }
    if (st_.shot_count == 1) {
        restore_target();
        st_.shot_count = 0;
        tgt_done_->setEnabled(false);
    } else if (st_.shot_count > 1) {
        st_.shot_count -= 1;
        restore_target();
        for (int i = 1; i <= st_.shot_count; ++i) draw_hole(i, 2);
    }
}

void sightin::tgt_clear_click() {
    if (busy()) return;
    restore_target();
    st_.shot_count = 0;
    frm_eliminate_->hide();
    st_.input_locked = false;
    picture1_->hide();
    picture1_->wipe();
    result_lines_.clear();
    tgt_done_->setEnabled(false);
    print_results_->setEnabled(false);
    tgt_clear_->setEnabled(false);
}

sight_calc::corner_geometry sightin::geometry() const {
    sight_calc::corner_geometry g;
    g.box_width = box_width;
    g.box_height = box_height;
    g.window_width = frameGeometry().width() * tpp;
    g.client_height = client_->height() * tpp;
    g.nonclient_height = frameGeometry().height() * tpp - g.client_height;
    g.window_top = frameGeometry().top() * tpp;
    const QScreen* sc = screen();
    g.screen_height = (sc ? sc->geometry().height() : 0) * tpp;
    return g;
}

void sightin::tgt_done_click() {
    if (busy() || st_.shot_count < 1) return;
    st_.input_locked = true;
    st_.too_few = false;
    st_.any_flagged = false;
    pointer::set_busy(false);
    sight_calc::group_statistics(st_, yards(), picture_width());
    sight_calc::find_corner(st_, geometry());
    sight_calc::flag_outliers(st_);
    if (st_.any_flagged) {
        shot_out_first();
        return;
    }
    calc_correction();
}

void sightin::shot_out_first() {
    st_.red_count = 0;
    for (int i = 1; i <= st_.shot_count; ++i) {
        if (!st_.outlying(i)) continue;
        picture3_->disc(st_.shot_x[i], st_.shot_y[i], hole_radius, QColor(255, 0, 0), QColor(255, 0, 0), 1);
        st_.red_count += 1;
    }
    sight_calc::find_corner(st_, geometry());
    frm_eliminate_->move(px(st_.frame_left), px(st_.frame_top));
    lbl_eliminate_->setText("The red shot(s) should be removed to improve statistics.");
    lbl_eliminate_->show();
    frm_eliminate_->show();
    frm_eliminate_->raise();
}

void sightin::lbl_ok_click() {
    if (busy()) return;
    st_.keep_all = false;
    shot_out_second();
}

void sightin::lbl_no_click() {
    if (busy()) return;
    st_.keep_all = true;
    shot_out_second();
}

void sightin::shot_out_second() {
    frm_eliminate_->hide();
    if (!st_.keep_all) {
        if (!sight_calc::eliminate(st_, yards())) {
            l_.dlg.msgbox("Insufficient shots to be statistically accurate.", 48);
            return;
        }
        restore_target();
        for (int i = 1; i <= st_.shot_count; ++i)
            if (!st_.eliminated(i)) draw_hole(i, 2);
    } else {
        st_.keep_all = false;
        restore_target();
        for (int i = 1; i <= st_.shot_count; ++i) draw_hole(i, 2);
    }
    calc_correction();
}

void sightin::calc_correction() {
    if (busy()) return;
    if (l_.rifle.group_shots > 0) {
        st_.sigma_max = st_.sigma_x > st_.sigma_y ? st_.sigma_x : st_.sigma_y;
        if (l_.rifle.group_sigma < st_.sigma_max &&
            l_.dlg.msgbox("Statistics on last sight-in are better.  Replace anyhow?", 36, title) != btn_yes)
            return;
    }
    sight_calc::windage(st_, yards(), l_.clicks.click_angle);
    if (sight_calc::outside_dead_band(st_, yards())) {
        run_guard run(runs_);
        // Ends early when the window is closing; the close follows the run.
        if (!sight_calc::find_y(st_, l_.flight, l_.rifle, l_.air, l_.clicks, yards(), run.hooks())) return;
    } else {
        st_.clicks_up = 0;
    }
    sight_calc::finish_correction(st_);

    // The results box goes to the free corner.
    const double w1 = box_width;
    if (!st_.corner_bl) {
        st_.box_left = 20;
        st_.box_top = st_.frame_top;
    } else if (!st_.corner_br) {
        st_.box_left = 2 * st_.aim_x - w1;
        st_.box_top = st_.frame_top;
    } else {
        st_.box_left = st_.corner_tr ? 20 : 2 * st_.aim_x - w1;
        st_.box_top = 0;
    }
    picture1_->move(px(st_.box_left), px(st_.box_top));
    picture1_->wipe();
    result_lines_ = {
        "The best zero results from",
        "adjusting" + qs(str_int(std::abs(st_.clicks_side))) + " clicks " + qs(st_.side_word) + ",",
        "and" + qs(str_int(std::abs(st_.clicks_up))) + " clicks " + qs(st_.up_word) + ".",
    };
    const QColor blue(0, 0, 128);
    picture1_->print(20, 20, result_lines_[0], blue);
    picture1_->print(20, 300, result_lines_[1], blue);
    picture1_->print(20, 600, result_lines_[2], blue);
    picture1_->show();
    picture1_->raise();

    // Where the group would have landed with the correction.
    for (int i = 1; i <= st_.shot_count; ++i) {
        if (st_.eliminated(i)) continue;
        picture3_->disc(st_.moved_x[i], st_.moved_y[i], hole_radius, Qt::black, Qt::black, 2);
    }

    print_results_->setEnabled(true);
    tgt_done_->setEnabled(false);
    l_.result.sightin_done = true;
}

void sightin::closing_steps() {
    lbl_range_->hide();
    st_.hints_shown = false;
    st_.input_locked = false;
    st_.shot_count = 0;
    pointer::set_busy(false);
    picture1_->hide();
}

void sightin::tgt_exit_click() { reject(); }

void sightin::reject() {
    // During the elevation search the close waits until the search has
    // stopped at its next yield.
    if (runs_.defer_close(this)) return;
    closing_steps();
    QDialog::reject();
}

void sightin::closeEvent(QCloseEvent* e) {
    if (runs_.defer_close(this)) {
        e->ignore();
        return;
    }
    closing_steps();
    QDialog::closeEvent(e);
}

void sightin::keyPressEvent(QKeyEvent* e) {
    // Escape does not close the window: Exit does. Escape answers what is
    // open inside it (frame_keys).
    if (e->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(e);
}

bool sightin::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseMove && (watched == frm_eliminate_ || watched == frm_tgt_help_)) {
        pointer::set_busy(false);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    return QDialog::eventFilter(watched, e);
}
