/*
 * Owns the results widgets on the main window's canvas: the shooter and target pictures, the
 * dotted line of sight, the table grid, the MOA note, the lead and drift labels and the progress
 * meter. It also creates the traj_graphic, traj_table, vel_error and wind_lead helpers, which draw
 * through it. Geometry helpers give widget places in twips, using the canvas's conversions. The
 * graphic and table menu items switch views by clearing the area and redrawing the result in the
 * other form. show_work, do_work and hide_work drive the meter. yield paces animation to the
 * screen's refresh rate and reports whether the run is stopping.
 */
#include "mainwin/results_area.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QSvgRenderer>
#include <QTableWidget>
#include <QTimer>
#include <cmath>

#include "mainwin/mainform.h"
#include "mainwin/traj_graphic.h"
#include "mainwin/traj_table.h"
#include "mainwin/vel_error.h"
#include "mainwin/wind_lead.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/fixed_grid.h"
#include "platform/pointer.h"
#include "platform/text_util.h"

// The pictures are compiled into this library; a static library needs its
// resources pulled in by name.
static void init_images() { Q_INIT_RESOURCE(images); }

picture_box::picture_box(const QString& resource, QWidget* parent)
    : QWidget(parent), svg_(new QSvgRenderer(resource, this)) {
    // Aspect ratio is ignored, so the picture stretches to fill whatever box place gives it.
    svg_->setAspectRatioMode(Qt::IgnoreAspectRatio);
}

picture_box::~picture_box() = default;

void picture_box::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    svg_->render(&p, QRectF(rect()));
}

line_control::line_control(QWidget* parent) : QWidget(parent) {
    // Mouse events pass through the line to whatever lies under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Ends are in twips and are converted with the canvas's scale, or 15 twips per pixel when the
// parent is not a canvas. Example: (732,2982)-(7296,2982) at 15 gives left 49, top 199, right 486,
// bottom 199, so the geometry is 438 x 1. The +1 keeps a flat line one pixel high.
void line_control::set_ends(double x1, double y1, double x2, double y2) {
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
    auto* c = qobject_cast<canvas*>(parentWidget());
    const double tpp = c ? c->twips_per_pixel() : 15.0;
    const int left = static_cast<int>(std::lround(std::min(x1, x2) / tpp));
    const int top = static_cast<int>(std::lround(std::min(y1, y2) / tpp));
    const int right = static_cast<int>(std::lround(std::max(x1, x2) / tpp));
    const int bottom = static_cast<int>(std::lround(std::max(y1, y2) / tpp));
    setGeometry(left, top, right - left + 1, bottom - top + 1);
    update();
}

void line_control::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QPen pen(Qt::black, 1, Qt::DotLine);
    p.setPen(pen);
    // A negative product means x and y change in opposite directions, so the diagonal runs from
    // the bottom-left corner to the top-right one; y grows downward.
    const bool falls = (x2_ - x1_) * (y2_ - y1_) < 0;
    const int w = width() - 1, h = height() - 1;
    if (falls)
        p.drawLine(0, h, w, 0);
    else
        p.drawLine(0, 0, w, h);
}

namespace {

// The scope-adjustment message's top line (twips), as start-up places it.
constexpr int moa_top = 2820;

void set_text_colour(QLabel* l, const QColor& fg) {
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, fg);
    l->setPalette(pal);
}

}  // namespace

results_area::results_area(mainform& mf) : m(mf) {
    init_images();
    canvas* sf = m.surface();
    // The graphic's texts: at 8.25 points the range axis labels of the longest
    // range, every 50 yards, still stand apart.
    sf->set_font(arial(8.25, false));

    shooter = new picture_box(QStringLiteral(":/images/shooter.svg"), sf);
    shooter->setObjectName("shooter");
    sf->place(shooter, 48, 2856, 1512, 1092);
    target = new picture_box(QStringLiteral(":/images/target.svg"), sf);
    target->setObjectName("target");
    sf->place(target, 7177, 2520, 240, 948);
    los_line = new line_control(sf);
    los_line->setObjectName("los_line");
    los_line->set_ends(732, 2982, 7296, 2982);

    Grid1 = new fixed_grid(sf);
    Grid1->setObjectName("Grid1");
    Grid1->setFont(arial(8.25, false));
    Grid1->horizontalHeader()->hide();
    Grid1->verticalHeader()->hide();
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->setSelectionMode(QAbstractItemView::NoSelection);
    Grid1->setFocusPolicy(Qt::NoFocus);
    Grid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Grid1->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    Grid1->setWordWrap(false);
    Grid1->verticalHeader()->setMinimumSectionSize(1);
    Grid1->horizontalHeader()->setMinimumSectionSize(1);
    Grid1->verticalHeader()->setDefaultSectionSize(QFontMetrics(Grid1->font()).height() + 5);
    Grid1->setTextElideMode(Qt::ElideNone);
    // The views that keep the headings in view draw their cells as the grid does.
    Grid1->setStyleSheet(
        QStringLiteral("QTableView#Grid1, QTableView#Grid1 QTableView { background: white; gridline-color: #808080; }"
                       "QTableView#Grid1::item, QTableView#Grid1 QTableView::item { padding: 0px 1px; }"));
    sf->place(Grid1, 1068, 2900, 5424, 708);

    lbl_MOA = new QLabel(sf);
    lbl_MOA->setObjectName("lbl_MOA");
    lbl_MOA->setFont(arial(10.5, true));
    lbl_MOA->setWordWrap(true);
    lbl_MOA->setAttribute(Qt::WA_TranslucentBackground);
    set_text_colour(lbl_MOA, Qt::black);
    sf->place(lbl_MOA, 3825, 2355, 3000, 300);

    // The lead and drift labels share one look, white text in a black-bordered blue box, set both
    // by palette and by style sheet.
    for (QLabel** l : {&lbl_lead, &lbl_wdrift}) {
        *l = new QLabel(sf);
        (*l)->setFont(arial(9, true));
        (*l)->setAutoFillBackground(true);
        (*l)->setFrameShape(QFrame::Box);
        (*l)->setLineWidth(1);
        QPalette pal = (*l)->palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        pal.setColor(QPalette::Window, QColor(0, 0, 255));
        (*l)->setPalette(pal);
        (*l)->setStyleSheet(QStringLiteral("QLabel { color: white; background: #0000ff; border: 1px solid black; "
                                           "padding: 0px 2px; }"));
    }
    lbl_lead->setObjectName("lbl_lead");
    lbl_wdrift->setObjectName("lbl_wdrift");

    working2 = new QProgressBar(sf);
    working2->setObjectName("working2");
    working2->setRange(0, 100);
    working2->setValue(0);
    working2->setTextVisible(false);
    sf->place(working2, 6990, 1650, 2175, 240);
    lbl_working2 = new QLabel(QStringLiteral("Calculating"), sf);
    lbl_working2->setObjectName("lbl_working2");
    lbl_working2->setFont(arial(9, true));
    set_text_colour(lbl_working2, QColor(0, 0, 128));
    autosize(lbl_working2);
    // Placed after autosize with only its top-left corner, so the label keeps its fitted size.
    sf->place(lbl_working2, 7800, 1410);

    // Every results widget starts hidden; the helpers and view switches show them.
    for (QWidget* w : std::initializer_list<QWidget*>{shooter, target, los_line, Grid1, lbl_MOA, lbl_lead,
                                                      lbl_wdrift, working2, lbl_working2})
        w->hide();

    // The refresh rate is used only when it is between 20 and 500 Hz; otherwise frame_ms_ keeps
    // its initial value. Example: 60 Hz gives about 16.67 ms a frame.
    if (QScreen* scr = QGuiApplication::primaryScreen()) {
        const double hz = scr->refreshRate();
        if (hz >= 20 && hz <= 500) frame_ms_ = 1000.0 / hz;
    }
    frame_clock_.start();

    // At the after_options stage the MOA note is hidden and moved to moa_top, with its left kept
    // at 3825.
    m.on_load([this](mainform::load_stage st) {
        if (st != mainform::load_stage::after_options) return;
        lbl_MOA->hide();
        m.surface()->place(lbl_MOA, 3825, moa_top);
    });

    // The helpers are made last, once every widget they use exists.
    graphic_ = std::make_unique<traj_graphic>(m, *this);
    table_ = std::make_unique<traj_table>(m, *this);
    vel_ = std::make_unique<vel_error>(m, *this);
    wind_ = std::make_unique<wind_lead>(m, *this);
}

results_area::~results_area() = default;

double results_area::left_of(const QWidget* w) const { return m.surface()->tw(w->x()); }
double results_area::top_of(const QWidget* w) const { return m.surface()->tw(w->y()); }
double results_area::width_of(const QWidget* w) const { return m.surface()->tw(w->width()); }
double results_area::height_of(const QWidget* w) const { return m.surface()->tw(w->height()); }
double results_area::inner_width() const { return m.surface()->tw(m.surface()->width()); }

void results_area::autosize(QLabel* l) const {
    l->setWordWrap(false);
    l->adjustSize();
}

// Forgetting speed_text_ stops centre_moa from moving the note around an old speed text. The
// compensation frame is hidden only when neither temperature nor pressure compensation is on.
// processEvents lets the cleared screen paint before any long step that follows.
void results_area::hide_graphic() {
    shooter->hide();
    los_line->hide();
    target->hide();
    m.surface()->cls();
    speed_text_ = QRectF();
    Grid1->hide();
    if (QAction* a = m.action("mnu_print_results")) a->setEnabled(false);
    lbl_MOA->hide();
    lbl_lead->hide();
    lbl_wdrift->hide();
    if (!m.s.air.temp_comp && !m.s.air.pressure_comp) {
        if (QWidget* f = m.surface()->findChild<QWidget*>(QStringLiteral("frm_compensation"))) f->hide();
    }
    QCoreApplication::processEvents();
}

void results_area::show_scene() {
    shooter->show();
    los_line->show();
    target->show();
}

void results_area::show_work() {
    // Over a settings sentence wrapped beside a wide frame, while the run lasts.
    working2->raise();
    lbl_working2->raise();
    working2->show();
    lbl_working2->show();
    work_ = 0;
    working2->setValue(0);
}

// The check uses the unscaled amount: with work_ 90 and amount 15 nothing happens. With eighth_moa
// on, amount 10 is rewritten to 8 for the caller and work_ goes from 50 to 58.
void results_area::do_work(double& amount) {
    if (work_ + amount > 100) return;
    if (m.s.clicks.eighth_moa) amount = 0.8 * amount;
    work_ = work_ + amount;
    working2->setValue(static_cast<int>(work_));
}

void results_area::hide_work() {
    working2->hide();
    lbl_working2->hide();
}

void results_area::check_mainform() {
    // Compared in pixels: the window can only take whole pixels, so a window
    // resized to the smallest size must pass the test afterwards.
    canvas* sf = m.surface();
    const int min_w = sf->px(9432), min_h = sf->px(6024);
    const QSize now = m.frameGeometry().size();
    QString question;
    if (now.width() < min_w)
        question = QStringLiteral("Window is too narrow to display results.  Do you want it resized?");
    else if (now.height() < min_h)
        question = QStringLiteral("Window is too short to display results.  Do you want it resized?");
    if (question.isEmpty()) {
        m.s.ui.resize_refused = false;
        return;
    }
    // A refusal is recorded in resize_refused; accepting resizes the window to exactly the
    // minimum.
    if (m.dlg.msgbox(question, 36) == btn_yes) {
        m.set_size_twips(9432, 6024);
        m.s.ui.resize_refused = false;
    } else {
        m.s.ui.resize_refused = true;
    }
}

// The MOA note's visibility is saved before hide_graphic hides it. The result is redrawn as a
// graphic only when the table was showing; otherwise the area is just cleared.
void results_area::view_graphic() {
    QAction* g = m.action("mnu_viewgraphic");
    QAction* t = m.action("mnu_viewtable");
    if (g->isChecked()) return;
    m.s.options.moa_note_visible = !lbl_MOA->isHidden();
    g->setChecked(true);
    t->setChecked(false);
    m.s.options.graphic_view = true;
    if (!Grid1->isHidden()) {
        hide_graphic();
        graphic_->show_graphic();
    } else {
        hide_graphic();
    }
}

void results_area::view_table() {
    QAction* g = m.action("mnu_viewgraphic");
    QAction* t = m.action("mnu_viewtable");
    if (t->isChecked()) return;
    m.s.options.moa_note_visible = !lbl_MOA->isHidden();
    t->setChecked(true);
    g->setChecked(false);
    m.s.options.graphic_view = false;
    // A visible shooter means the graphic was showing, so the same result is redrawn as a table
    // and the busy pointer is cleared afterwards.
    if (!shooter->isHidden()) {
        hide_graphic();
        table_->show_table();
        pointer::set_busy(false);
    } else {
        hide_graphic();
    }
}

void results_area::hide_table_grid() { Grid1->hide(); }

// The room is the canvas width less 200 twips, at least 50 px. Example: a 600 px canvas with about
// 13 px for 200 twips leaves 587, so a 700 px caption wraps to 587 wide and becomes taller.
void results_area::set_moa_caption(const QString& text) {
    lbl_MOA->setText(text);
    lbl_MOA->setWordWrap(false);
    const int natural = lbl_MOA->sizeHint().width();
    const int room = std::max(50, m.surface()->width() - m.surface()->px(200));
    if (natural <= room) {
        lbl_MOA->resize(natural, lbl_MOA->sizeHint().height());
    } else {
        lbl_MOA->setWordWrap(true);
        lbl_MOA->resize(room, lbl_MOA->heightForWidth(room));
    }
}

// The note is centred on the window width at moa_top. When it overlaps the speed text widened by
// 300 twips on each side, it moves up to sit just above that text.
void results_area::centre_moa() {
    const double left = (m.width_twips() - width_of(lbl_MOA)) / 2;
    double top = moa_top;
    if (!speed_text_.isEmpty()) {
        const QRectF note(left, top, width_of(lbl_MOA), height_of(lbl_MOA));
        if (note.intersects(speed_text_.adjusted(-300, 0, 300, 0))) top = speed_text_.top() - height_of(lbl_MOA);
    }
    lbl_MOA->move(m.surface()->px(left), m.surface()->px(top));
}

// Paced calls wait out the rest of the frame period in a nested event loop. Example: a 16.67 ms
// frame with 5 ms elapsed waits 11 ms; waits under 1 ms are skipped. The result is false once the
// run is stopping.
bool results_area::yield(bool paced) {
    if (paced && frame_ms_ > 0) {
        const double wait = frame_ms_ - static_cast<double>(frame_clock_.elapsed());
        if (wait >= 1) {
            QEventLoop loop;
            QTimer::singleShot(static_cast<int>(wait), &loop, &QEventLoop::quit);
            loop.exec();
        }
    }
    QCoreApplication::processEvents();
    frame_clock_.restart();
    return !m.runs().stopping();
}
