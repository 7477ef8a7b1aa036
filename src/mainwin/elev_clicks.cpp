/*
 * Handles the two aiming offsets: the elevation angle in degrees and the scope clicks, each
 * entered in a small panel with an OK button and a spin_button. Opening a panel sets
 * s.ui.panel_open, which blocks the other panel commands until OK clears it. OK validates the
 * value, stores it in the session, and either shows a red sentence beside the summary box or
 * Active Cartridge frame or hides it. While either offset is non-zero, or an active cartridge is
 * on, the sight-in tool and menu stay disabled. The resolution commands set the angle of one click
 * and the click limit.
 */
#include "mainwin/elev_clicks.h"

#include <algorithm>

#include <QAction>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <cmath>

#include "common/flight.h"
#include "common/numtext.h"
#include "mainwin/results_area.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/form_keys.h"
#include "platform/help_viewer.h"
#include "platform/text_util.h"

namespace {



// An empty or non-numeric box reads as whatever Val returns for it.
double value_of(const QLineEdit* e) { return Val(e->text().toStdString()); }

// A settings sentence. Its text begins with two blanks; when it wraps, every
// line stands in by their width, so that its lines align.
class sentence_label : public QLabel {
public:
    using QLabel::QLabel;

    // The width of the border and padding round the text.
    int chrome_width() const { return width() - contentsRect().width() + 2 * margin(); }
    // The height counterpart of chrome_width, with the vertical border, padding and margins added
    // together.
    int chrome_height() const { return height() - contentsRect().height() + 2 * margin(); }

    // The size of the text wrapped into `room` pixels, its indent included.
    QSize wrapped(int room) const {
        // The indent is taken out of the room before wrapping and added back to the width. The
        // height limit of 1 << 16 only stops the bounding rect from cutting off lines.
        const int in = indent_width();
        const QRect r = fontMetrics().boundingRect(QRect(0, 0, std::max(room - in, 1), 1 << 16),
                                                   Qt::AlignLeft | Qt::TextWordWrap, body());
        return {r.width() + in, r.height()};
    }

    // When wrapped, the height is the wrapped text at the width left inside the border and
    // padding, plus that chrome again.
    int heightForWidth(int w) const override {
        if (!wordWrap()) return QLabel::heightForWidth(w);
        return wrapped(w - chrome_width()).height() + chrome_height();
    }

protected:
    // Unwrapped, it paints as a plain QLabel. Wrapped, it draws the body with the leading blanks
    // removed inside a rect moved right by their width, so every wrapped line starts at the same
    // indent.
    void paintEvent(QPaintEvent* e) override {
        if (!wordWrap()) {
            QLabel::paintEvent(e);
            return;
        }
        QPainter p(this);
        drawFrame(&p);
        QRect text = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
        text.setLeft(text.left() + indent_width());
        const int flags = QStyle::visualAlignment(layoutDirection(), alignment()) | Qt::TextWordWrap;
        style()->drawItemText(&p, text, flags, palette(), isEnabled(), body(), foregroundRole());
    }

private:
    // Counts the leading blanks; for "  Elevation…" that is 2.
    qsizetype lead() const {
        qsizetype n = 0;
        while (n < text().size() && text()[n] == QLatin1Char(' ')) ++n;
        return n;
    }
    int indent_width() const { return fontMetrics().horizontalAdvance(text().left(lead())); }
    QString body() const { return text().mid(lead()); }
};

// The settings sentences are 255 twips high and as wide as their text.
void size_sentence(canvas* sf, QLabel* l) {
    // Wrap is turned off first so adjustSize measures a single line; only the height is then
    // forced to 255 twips.
    l->setWordWrap(false);
    l->adjustSize();
    l->resize(l->sizeHint().width(), sf->px(255));
}

// The sign picks "up." or "down." and only the magnitude is printed: -45 gives "  Elevation set
// for 45 degrees down.".
QString elevation_text(int degrees) {
    return QStringLiteral("  Elevation set for ") + q(str_int(std::abs(degrees))) + QStringLiteral(" degrees ") +
           (degrees < 0 ? QStringLiteral("down.") : QStringLiteral("up."));
}

// The sign comes from the offset but the number from the clicks. With -1 and 240 the text reads "
// Scope adjusted for minus 240 clicks.".
QString clicks_text(double offset, int clicks) {
    return QStringLiteral("  Scope adjusted for ") + (offset < 0 ? QStringLiteral("minus ") : QStringLiteral("plus ")) +
           q(str_int(std::abs(clicks))) + QStringLiteral(" clicks.");
}

// One row for each click resolution: its menu item, the angle of one click, the most clicks
// allowed either way, and the text for lbl_clicks.
struct resolution_row {
    const char* item;
    double click_angle;
    int click_limit;
    const char* label;
};
// Indexed by the resolution value cast to int, so the rows must follow that enum's order: half,
// quarter, eighth.
const resolution_row resolutions[] = {
    {"mnu_resolution_half", click_half_moa, 60, "1 Click = 1/2 MOA"},
    {"mnu_resolution_qtr", click_qtr_moa, 120, "1 Click = 1/4 MOA"},
    {"mnu_resolution_eigth", click_eighth_moa, 240, "1 Click = 1/8 MOA"},
};

}  // namespace

// The two arrows repeat while held, starting after 300 ms and then at delay_. They take no focus,
// so the text box they serve keeps the keyboard.
spin_button::spin_button(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    up_->setObjectName("up");
    down_->setObjectName("down");
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
        b->setAutoRepeat(true);
        b->setAutoRepeatDelay(300);
        b->setAutoRepeatInterval(delay_);
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(up_, &QToolButton::clicked, this, &spin_button::spin_up);
    connect(down_, &QToolButton::clicked, this, &spin_button::spin_down);
}

// Changes the repeat interval of both arrows; the elevation and click handlers set it on each
// step.
void spin_button::set_delay(int ms) {
    delay_ = ms;
    up_->setAutoRepeatInterval(ms);
    down_->setAutoRepeatInterval(ms);
}

// Up and Down typed in the box reach eventFilter before the box handles them.
void spin_button::take_keys_from(QWidget* box) { box->installEventFilter(this); }

// Up and Down with no modifier other than the keypad press the matching arrow, as if clicked,
// while the control is enabled. Every other key passes through to the box.
bool spin_button::eventFilter(QObject* watched, QEvent* e) {
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* k = static_cast<QKeyEvent*>(e);
        // Shift, Ctrl or Alt combined with an arrow key passes through to the box.
        if (k->modifiers() & ~Qt::KeypadModifier) break;
        QToolButton* arrow = k->key() == Qt::Key_Up ? up_ : k->key() == Qt::Key_Down ? down_ : nullptr;
        if (!arrow || !isEnabled()) break;
        // The keyboard's own repeats make no steps: the held arrow repeats
        // as it does under the mouse.
        if (k->isAutoRepeat()) return true;
        // A release only lifts the arrow. A press counts just once, while the arrow is not already
        // held.
        if (e->type() == QEvent::KeyRelease) {
            arrow->setDown(false);
        } else if (!arrow->isDown()) {
            // Lifts the other arrow, so that holding Down after Up ends Up's repeat.
            release_arrows();
            // Down, an arrow with repeats starts its repeat timer.
            arrow->setDown(true);
            if (arrow == up_)
                emit spin_up();
            else
                emit spin_down();
        }
        return true;
    }
    case QEvent::FocusOut:
    case QEvent::Hide:
        // The key's release goes elsewhere now.
        release_arrows();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, e);
}

void spin_button::release_arrows() {
    up_->setDown(false);
    down_->setDown(false);
}

void spin_button::resizeEvent(QResizeEvent*) {
    // Each arrow takes half the height, and the lower one gets any odd pixel: for a height of 25,
    // Up is 12 pixels and Down is 13.
    const int h = height() / 2;
    up_->setGeometry(0, 0, width(), h);
    down_->setGeometry(0, h, width(), height() - h);
}

// Builds both panels and the three labels hidden, then wires the OK buttons, Return in each box
// and the spin arrows, and registers the seven commands and two load stages.
elev_clicks::elev_clicks(mainform& mf) : m(mf) {
    canvas* sf = m.surface();
    const QString frame_style = QStringLiteral(
        "QGroupBox { border: 1px solid #808080; margin-top: 7px; font: 8.25pt 'Arial'; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }");

    // Each panel is a 1704 by 1488 twip frame holding a text box starting at "0", a spin_button
    // that takes that box's arrow keys, and an OK button. Every rect is given in twips within the
    // frame.
    auto panel = [&](const char* name, const char* caption, int left, int top, QLineEdit*& text,
                     const char* text_name, QRect text_place, spin_button*& spin, const char* spin_name,
                     QRect spin_place, QPushButton*& ok, const char* ok_name, QRect ok_place) {
        auto* f = new QGroupBox(QString::fromLatin1(caption), sf);
        f->setObjectName(name);
        f->setAutoFillBackground(true);
        f->setStyleSheet(frame_style);
        sf->place(f, left, top, 1704, 1488);
        text = new QLineEdit(QStringLiteral("0"), f);
        text->setObjectName(text_name);
        text->setFont(arial(9, true));
        sf->place(text, text_place.x(), text_place.y(), text_place.width(), text_place.height());
        spin = new spin_button(f);
        spin->setObjectName(spin_name);
        spin->take_keys_from(text);
        sf->place(spin, spin_place.x(), spin_place.y(), spin_place.width(), spin_place.height());
        ok = new QPushButton(QStringLiteral("OK"), f);
        ok->setObjectName(ok_name);
        // autoDefault is off, so Return in the box is handled only by returnPressed, which runs OK
        // once.
        ok->setAutoDefault(false);
        sf->place(ok, ok_place.x(), ok_place.y(), ok_place.width(), ok_place.height());
        f->hide();
        return f;
    };
    frm_elevation = panel("frm_elevation", "Degrees Elevation", 6885, 3030, text_elevation, "text_elevation",
                          QRect(852, 396, 396, 330), SpinButton1, "SpinButton1", QRect(216, 420, 348, 744),
                          btn_elev_ok, "btn_elev_ok", QRect(840, 888, 564, 444));
    frm_moa = panel("frm_moa", "Set Clicks", 7335, 3225, text_moa, "text_moa", QRect(705, 360, 500, 330), spin_moa,
                    "spin_moa", QRect(228, 384, 348, 744), btn_moa_ok, "btn_moa_ok", QRect(816, 900, 564, 444));

    // The two sentences are sentence_labels, so they keep their two-blank indent when
    // place_sentence wraps them.
    auto sentence = [&](const char* name, const QString& style) {
        auto* l = new sentence_label(sf);
        l->setObjectName(name);
        l->setFont(arial(9, true));
        l->setStyleSheet(style);
        l->hide();
        return l;
    };
    lbl_elevation = sentence("lbl_elevation", QStringLiteral("QLabel { color: #ff0000; background: transparent; "
                                                             "border: 1px solid black; padding: 0px 2px; }"));
    lbl_set_moa = sentence("lbl_set_moa", QStringLiteral("QLabel { color: #ff0000; background: white; "
                                                         "border: 1px solid black; padding: 0px 2px; }"));

    // Shows the click resolution, starting at a quarter MOA; place_lbl_clicks places it once
    // loading is done.
    lbl_clicks = new QLabel(QStringLiteral("1 Click = 1/4 MOA"), sf);
    lbl_clicks->setObjectName("lbl_clicks");
    lbl_clicks->setFont(arial(8.25, true));
    lbl_clicks->adjustSize();
    lbl_clicks->hide();

    QObject::connect(text_elevation, &QLineEdit::returnPressed, text_elevation, [this] { btn_elev_ok_Click(); });
    QObject::connect(btn_elev_ok, &QPushButton::clicked, btn_elev_ok, [this] { btn_elev_ok_Click(); });
    QObject::connect(SpinButton1, &spin_button::spin_up, SpinButton1, [this] { elev_up(); });
    QObject::connect(SpinButton1, &spin_button::spin_down, SpinButton1, [this] { elev_down(); });
    QObject::connect(text_moa, &QLineEdit::returnPressed, text_moa, [this] { btn_moa_ok_Click(); });
    QObject::connect(btn_moa_ok, &QPushButton::clicked, btn_moa_ok, [this] { btn_moa_ok_Click(); });
    QObject::connect(spin_moa, &spin_button::spin_up, spin_moa, [this] { moa_up(); });
    QObject::connect(spin_moa, &spin_button::spin_down, spin_moa, [this] { moa_down(); });
    help_viewer::set_help_context(frm_elevation, help_ctx::elevation);
    help_viewer::set_help_context(frm_moa, help_ctx::scope_clicks);
    // Only OK closes these panels: Escape leaves them open.
    frame_keys(frm_elevation);
    frame_keys(frm_moa);

    m.on_command(QStringLiteral("mnu_options_elev_set"), [this] { mnu_options_elev_set(); });
    m.on_command(QStringLiteral("mnu_options_elev_zero"), [this] { mnu_options_elev_zero(); });
    m.on_command(QStringLiteral("mnu_options_set_moa"), [this] { mnu_options_set_moa(); });
    m.on_command(QStringLiteral("mnu_options_clear_moa"), [this] { mnu_options_clear_moa(); });
    m.on_command(QStringLiteral("mnu_resolution_half"), [this] { set_resolution(resolution::half); });
    m.on_command(QStringLiteral("mnu_resolution_qtr"), [this] { set_resolution(resolution::qtr); });
    m.on_command(QStringLiteral("mnu_resolution_eigth"), [this] { set_resolution(resolution::eighth); });

    // After the options are read, both boxes go back to "0". When loading is done, lbl_clicks
    // shows the quarter-MOA text again and is placed from its new width.
    m.on_load([this](mainform::load_stage st) {
        if (st == mainform::load_stage::after_options) {
            text_elevation->setText(QStringLiteral("0"));
            text_moa->setText(QStringLiteral("0"));
        } else if (st == mainform::load_stage::done) {
            lbl_clicks->setText(QStringLiteral("1 Click = 1/4 MOA"));
            lbl_clicks->adjustSize();
            place_lbl_clicks();
        }
    });
}

void elev_clicks::place_lbl_clicks() {
    canvas* sf = m.surface();
    // Right-aligns the label 200 twips inside the window's right edge, at 420 twips from the top.
    const int left = static_cast<int>(m.width_twips() - sf->tw(lbl_clicks->width()) - 200);
    sf->place(lbl_clicks, left, 420);
}

QWidget* elev_clicks::anchor() const {
    // The sentences stand beside the Active Cartridge frame while one is active and can be found;
    // otherwise they stand beside the summary box.
    if (m.s.active.active_on)
        if (auto* cart = m.surface()->findChild<QWidget*>(QStringLiteral("frm_active_cart"))) return cart;
    return m.summary_box();
}

namespace {
// A sentence stands at the lower right corner of the frame beside it, its
// bottom line at `bottom` (twips). When a widened frame leaves too little
// room for it between that corner and the window's right edge, it wraps into
// the room right of the frame, clear of the frame's border, on the same
// bottom line. Only when that room is narrower than a word of it (a window
// narrowed by hand) does it move left as far as it must to stay whole.
void place_sentence(canvas* sf, QLabel* l, const QWidget* frame, double bottom) {
    // The sentence first gets its one-line size. Its bottom is given, so its top is always bottom
    // minus its height.
    size_sentence(sf, l);
    const double corner = sf->tw(frame->x() + frame->width()) - 30;
    const double window = sf->tw(sf->width());
    // Wrapping is tried only when the sentence, started 30 twips left of the frame's right edge,
    // would run past the window.
    if (corner + sf->tw(l->width()) > window) {
        const double left = sf->tw(frame->x() + frame->width()) + 30;
        auto* sentence = static_cast<sentence_label*>(l);
        const int chrome = sentence->chrome_width();
        // The room in pixels runs from 30 twips right of the frame to the window edge, minus the
        // label's border and padding.
        const int room = sf->px(window - left) - chrome;
        const QSize text = sentence->wrapped(room);
        if (room > 0 && text.width() <= room) {
            l->setWordWrap(true);
            const int width = text.width() + chrome;
            l->resize(width, std::max(sf->px(255), l->heightForWidth(width)));
            sf->place(l, static_cast<int>(left), static_cast<int>(bottom - sf->tw(l->height())));
            return;
        }
    }
    // As a fallback, the sentence is moved left just enough to end at the window's edge. For a
    // 10000-twip window, a corner at 8000 and a width of 2500, room is 7500, so left becomes 7500.
    // A sentence wider than the window keeps the corner.
    double left = corner;
    const double room = window - sf->tw(l->width());
    if (room >= 0) left = std::min(left, room);
    sf->place(l, static_cast<int>(left), static_cast<int>(bottom - sf->tw(l->height())));
}
}  // namespace

void elev_clicks::place_elevation_sentence() {
    canvas* sf = m.surface();
    const QWidget* a = anchor();
    // The elevation sentence's bottom sits 20 twips below the anchor's bottom.
    place_sentence(sf, lbl_elevation, a, sf->tw(a->y() + a->height()) + 20);
}

// The clicks sentence sits just above the elevation sentence when there is one.
void elev_clicks::place_clicks_sentence() {
    canvas* sf = m.surface();
    const QWidget* a = anchor();
    double bottom = sf->tw(a->y() + a->height()) + 20;
    // When shown, the elevation sentence pushes this bottom up by its height less 5 twips, so the
    // two overlap by 5 twips.
    if (!lbl_elevation->isHidden()) bottom = bottom - sf->tw(lbl_elevation->height()) + 5;
    place_sentence(sf, lbl_set_moa, a, bottom);
}

// Measures the widest one-line size either sentence can take, with probes that copy each label's
// font and stylesheet.
int elev_clicks::widest_sentence() const {
    // The longest texts the panels can make: 45 degrees down, and minus the
    // most clicks of the finest resolution.
    int widest = 0;
    for (auto [label, text] : {std::pair{lbl_elevation, elevation_text(-45)},
                               std::pair{lbl_set_moa, clicks_text(-1, resolutions[static_cast<int>(resolution::eighth)].click_limit)}}) {
        sentence_label probe;
        probe.setFont(label->font());
        probe.setStyleSheet(label->styleSheet());
        probe.setText(text);
        // Polishing applies the stylesheet, so its border and padding count in sizeHint.
        probe.ensurePolished();
        widest = std::max(widest, probe.sizeHint().width());
    }
    return widest;
}

// Only visible sentences are placed again when their anchor moves or resizes.
void elev_clicks::follow_anchor() {
    if (!lbl_elevation->isHidden()) place_elevation_sentence();
    if (!lbl_set_moa->isHidden()) place_clicks_sentence();
}

// The sight-in tool is always enabled; the Calculate Target menu item only when menu_too is set.
void elev_clicks::enable_sight_in(bool menu_too) {
    if (QAction* t = m.tool(QStringLiteral("tgt"))) t->setEnabled(true);
    if (menu_too)
        if (QAction* a = m.action(QStringLiteral("mnu_calc_target"))) a->setEnabled(true);
}

// --- Elevation --------------------------------------------------------------

void elev_clicks::mnu_options_elev_set() {
    // Only one panel may be open at a time; a second panel command returns until OK closes the
    // first.
    if (m.s.ui.panel_open) return;
    m.results()->hide_graphic();
    frm_elevation->show();
    frm_elevation->raise();
    m.s.ui.panel_open = true;
    // The value is selected, so that what is typed replaces it.
    text_elevation->selectAll();
    text_elevation->setFocus(Qt::ShortcutFocusReason);
}

// Refused while a panel is open, like the other commands.
void elev_clicks::mnu_options_elev_zero() {
    if (m.s.ui.panel_open) return;
    zero_elevation();
}

// Sets elevation to 0 everywhere. The sight-in tool comes back only for a usable rifle with no
// clicks and no active cartridge.
void elev_clicks::zero_elevation() {
    session& s = m.s;
    m.results()->hide_graphic();
    text_elevation->setText(QStringLiteral("0"));
    s.calc.elev_degrees = 0;
    s.calc.elev_angle = 0;
    lbl_elevation->hide();
    if (m.rifle_usable() && s.clicks.scope_offset == 0 && !s.active.active_on) enable_sight_in(false);
    // The clicks sentence's place depends on whether the elevation sentence shows, so OK is run
    // again to place it. That also hides the clicks panel and clears panel_open.
    if (!lbl_set_moa->isHidden()) btn_moa_ok_Click();
}

// Each step resets the repeat interval, 100 ms going up. Values stop at 45, and Int in OK drops
// any fraction typed.
void elev_clicks::elev_up() {
    SpinButton1->set_delay(100);
    const double v = value_of(text_elevation);
    if (v < 45) text_elevation->setText(q(str_double(v + 1)));
    // Lets pending events, among them the box's repaint, run before the next repeat step.
    QCoreApplication::processEvents();
}

void elev_clicks::elev_down() {
    SpinButton1->set_delay(150);
    const double v = value_of(text_elevation);
    if (v > -45) text_elevation->setText(q(str_double(v - 1)));
    QCoreApplication::processEvents();
}

void elev_clicks::btn_elev_ok_Click() {
    session& s = m.s;
    // Int of the typed value is checked against ±45; for example, 50 shows the limit message and
    // leaves the panel open with the text selected.
    const double n = Int(value_of(text_elevation));
    if (n < -45 || n > 45) {
        m.dlg.msgbox(QStringLiteral("Limited to + or - 45 degrees"), 48, QStringLiteral("Set Elevation"));
        text_elevation->selectAll();
        text_elevation->setFocus();
        return;
    }
    const int deg = static_cast<int>(n);
    text_elevation->setText(q(str_int(deg)));
    s.calc.elev_degrees = deg;
    // The angle is the whole degrees times degree_rad.
    s.calc.elev_angle = degree_rad * s.calc.elev_degrees;
    frm_elevation->hide();
    s.ui.panel_open = false;

    // A non-zero elevation shows its sentence and disables the sight-in tool and menu item. Zero
    // hides the sentence and brings them back only when no clicks are set and no active cartridge
    // is on.
    if (s.calc.elev_degrees != 0) {
        lbl_elevation->setText(elevation_text(deg));
        place_elevation_sentence();
        lbl_elevation->raise();
        lbl_elevation->show();
        if (QAction* t = m.tool(QStringLiteral("tgt"))) t->setEnabled(false);
        if (QAction* c = m.action(QStringLiteral("mnu_calc_target"))) c->setEnabled(false);
    } else {
        lbl_elevation->hide();
        if (s.clicks.scope_offset == 0 && !s.active.active_on) enable_sight_in(true);
    }
    // The clicks sentence is placed again, as in zero_elevation, since the elevation sentence
    // above it may have appeared, gone or changed height.
    if (!lbl_set_moa->isHidden()) btn_moa_ok_Click();
}

// --- Clicks -----------------------------------------------------------------

void elev_clicks::mnu_options_set_moa() {
    if (m.s.ui.panel_open) return;
    m.results()->hide_graphic();
    frm_moa->show();
    frm_moa->raise();
    m.s.ui.panel_open = true;
    // The value is selected, so that what is typed replaces it.
    text_moa->selectAll();
    text_moa->setFocus(Qt::ShortcutFocusReason);
}

void elev_clicks::mnu_options_clear_moa() {
    if (m.s.ui.panel_open) return;
    clear_clicks();
}

void elev_clicks::reset() {
    // The clicks first: with none set, zeroing the elevation redoes no
    // clicks sentence, which would end an input frame's lock.
    clear_clicks();
    zero_elevation();
}

// Sets clicks to 0 everywhere. The range and maxerr tools follow whether the rifle is usable;
// sight-in comes back under the same conditions as in zero_elevation.
void elev_clicks::clear_clicks() {
    session& s = m.s;
    m.results()->hide_graphic();
    text_moa->setText(QStringLiteral("0"));
    s.clicks.scope_offset = 0;
    lbl_set_moa->hide();
    const bool rifle = m.rifle_usable();
    if (QAction* t = m.tool(QStringLiteral("range"))) t->setEnabled(rifle);
    if (QAction* t = m.tool(QStringLiteral("maxerr"))) t->setEnabled(rifle);
    if (rifle && s.calc.elev_degrees == 0 && !s.active.active_on) enable_sight_in(false);
}

// The limit comes from the chosen resolution; for example, at a quarter MOA the value stops at
// 120.
void elev_clicks::moa_up() {
    spin_moa->set_delay(100);
    const double v = value_of(text_moa);
    if (v < m.s.clicks.click_limit) text_moa->setText(q(str_double(v + 1)));
    QCoreApplication::processEvents();
}

void elev_clicks::moa_down() {
    spin_moa->set_delay(200);
    const double v = value_of(text_moa);
    if (v > -m.s.clicks.click_limit) text_moa->setText(q(str_double(v - 1)));
    QCoreApplication::processEvents();
}

void elev_clicks::btn_moa_ok_Click() {
    session& s = m.s;
    // Checked against the current resolution's limit. With a limit of 120, typing 130 shows
    // "Limited to + or -120 clicks." and keeps the panel open.
    const double n = Int(value_of(text_moa));
    const int limit = s.clicks.click_limit;
    if (n < -limit || n > limit) {
        m.dlg.msgbox(QStringLiteral("Limited to + or -") + q(str_int(limit)) + QStringLiteral(" clicks."), 48,
                     QStringLiteral("Set Clicks"));
        text_moa->selectAll();
        text_moa->setFocus();
        return;
    }
    const int clicks = static_cast<int>(n);
    text_moa->setText(q(str_int(clicks)));
    // The offset is the number of clicks times the angle of one click, so its sign follows the
    // clicks.
    s.clicks.scope_offset = s.clicks.click_angle * clicks;
    frm_moa->hide();
    s.ui.panel_open = false;

    // Non-zero clicks disable the range, maxerr and sight-in tools and the Calculate Target item.
    // Zero re-enables range and maxerr; sight-in returns only with zero elevation and no active
    // cartridge.
    if (s.clicks.scope_offset != 0) {
        lbl_set_moa->setText(clicks_text(s.clicks.scope_offset, clicks));
        place_clicks_sentence();
        lbl_set_moa->raise();
        lbl_set_moa->show();
        for (const char* key : {"range", "maxerr", "tgt"})
            if (QAction* t = m.tool(QString::fromLatin1(key))) t->setEnabled(false);
        if (QAction* c = m.action(QStringLiteral("mnu_calc_target"))) c->setEnabled(false);
    } else {
        lbl_set_moa->hide();
        for (const char* key : {"range", "maxerr"})
            if (QAction* t = m.tool(QString::fromLatin1(key))) t->setEnabled(true);
        if (s.calc.elev_degrees == 0 && !s.active.active_on) enable_sight_in(true);
    }
}

// --- Resolution -------------------------------------------------------------

void elev_clicks::set_resolution(resolution r) {
    // The clear command runs before the new click angle is stored, so no offset stays on the
    // screen counted in the old unit.
    mnu_options_clear_moa();
    const resolution_row& row = resolutions[static_cast<int>(r)];
    // Only the chosen resolution's menu item is left checked.
    for (const resolution_row& other : resolutions)
        if (QAction* a = m.action(QString::fromLatin1(other.item))) a->setChecked(&other == &row);
    QAction* eighth = m.action(QStringLiteral("mnu_resolution_eigth"));
    // eighth_moa is true only when the eighth item exists and is now checked.
    m.s.clicks.eighth_moa = eighth && eighth->isChecked();
    m.s.clicks.click_angle = row.click_angle;
    lbl_clicks->setText(QString::fromLatin1(row.label));
    lbl_clicks->adjustSize();
    m.s.clicks.click_limit = row.click_limit;
}

REGISTER_COMMAND_GROUP(elev_clicks, 61);
