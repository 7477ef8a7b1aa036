#include "platform/dialogs.h"

#include "platform/form_keys.h"
#include "platform/screen_ratio.h"
#include "platform/text_box.h"
#include "platform/text_util.h"
#include "platform/twips.h"
#include "platform/window_frame.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>

msg_style msg_style::of(int style) {
    msg_style s;
    auto set = [&s](std::initializer_list<int> b) {
        s.count = 0;
        for (int x : b) s.buttons[s.count++] = x;
    };
    switch (style & 7) {
        case 1: set({btn_ok, btn_cancel}); break;
        case 2: set({btn_abort, btn_retry, btn_ignore}); break;
        case 3: set({btn_yes, btn_no, btn_cancel}); break;
        case 4: set({btn_yes, btn_no}); break;
        case 5: set({btn_retry, btn_cancel}); break;
        default: set({btn_ok}); break;
    }
    switch (style & 0x70) {
        case 16: s.icon = msg_icon::critical; break;
        case 32: s.icon = msg_icon::question; break;
        case 48: s.icon = msg_icon::exclamation; break;
        case 64: s.icon = msg_icon::information; break;
        default: s.icon = msg_icon::none; break;
    }
    return s;
}

bool msg_style::has(int button) const {
    for (int i = 0; i < count; ++i)
        if (buttons[i] == button) return true;
    return false;
}

int msg_style::escape_answer() const {
    for (int b : {btn_cancel, btn_no, btn_abort})
        if (has(b)) return b;
    return btn_ok;
}

QString app_title() { return QStringLiteral("Brevanta"); }

QString box_title(const QString& title) { return title.isEmpty() ? app_title() : title; }

namespace {

QMessageBox::StandardButton qt_button(int b) {
    switch (b) {
        case btn_cancel: return QMessageBox::Cancel;
        case btn_abort: return QMessageBox::Abort;
        case btn_retry: return QMessageBox::Retry;
        case btn_ignore: return QMessageBox::Ignore;
        case btn_yes: return QMessageBox::Yes;
        case btn_no: return QMessageBox::No;
        default: return QMessageBox::Ok;
    }
}

QMessageBox::Icon qt_icon(msg_icon i) {
    switch (i) {
        case msg_icon::critical: return QMessageBox::Critical;
        case msg_icon::question: return QMessageBox::Question;
        case msg_icon::exclamation: return QMessageBox::Warning;
        case msg_icon::information: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

QWidget* owner(QWidget* parent) { return parent ? parent : QApplication::activeWindow(); }

// Gives the activation back, when a box closes, to the window that had it.
// A window manager does that; without one the window stays inactive, and
// the keys and clicks that follow reach its controls without their focus
// events.
class activation_back {
public:
    activation_back() : window_(QApplication::activeWindow()) {}
    ~activation_back() {
        if (window_ && window_->isVisible() && !window_->isActiveWindow()) window_->activateWindow();
    }
    activation_back(const activation_back&) = delete;
    activation_back& operator=(const activation_back&) = delete;

private:
    QPointer<QWidget> window_;
};

// Room for a window's title in the window manager's title bar: a spacer as
// wide as the title needs, across a row of its own at the bottom of the
// window's grid. It takes part in the window's own sizing, so the window is
// at least as wide as its whole title and as its whole text, whatever order
// its events come in.
class title_room : public QSpacerItem {
public:
    explicit title_room(int width) : QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum) {}
};

// Gives the grid of `window` its title room, as wide as the window's title
// needs now (the screen's width at most).
void keep_title_room(QWidget* window) {
    auto* grid = qobject_cast<QGridLayout*>(window->layout());
    if (!grid) return;
    int need = title_width(window->windowTitle());
    if (const QScreen* s = window->screen()) need = std::min(need, s->availableGeometry().width());
    const QMargins around = grid->contentsMargins() + window->contentsMargins();
    need = std::max(0, need - around.left() - around.right());
    for (int i = 0; i < grid->count(); ++i)
        if (auto* room = dynamic_cast<title_room*>(grid->itemAt(i))) {
            if (room->sizeHint().width() == need) return;
            room->changeSize(need, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
            grid->invalidate();
            return;
        }
    grid->addItem(new title_room(need), grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
}

// The icon of a message box, `side` logical pixels square, drawn at `ratio`
// device pixels to the pixel so that it is as sharp as the box's text.
QPixmap box_icon(msg_icon kind, int side, qreal ratio) {
    const int device = static_cast<int>(std::ceil(side * ratio - 1e-9));
    QPixmap pm(device, device);
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on a square of 32 units.
    p.scale(side / 32.0, side / 32.0);
    const QColor white(Qt::white);
    auto disc = [&p](const QColor& fill, const QColor& edge) {
        p.setPen(QPen(edge, 1.2));
        p.setBrush(fill);
        p.drawEllipse(QRectF(1.5, 1.5, 29, 29));
    };
    // An upright bar with rounded ends and a dot, as of "!" and "i".
    auto bar = [&p](const QColor& colour, const QRectF& stroke, const QRectF& dot) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRoundedRect(stroke, stroke.width() / 2, stroke.width() / 2);
        p.drawEllipse(dot);
    };
    switch (kind) {
    case msg_icon::critical:
        disc(QColor(214, 38, 38), QColor(128, 10, 10));
        p.setPen(QPen(white, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10.5, 10.5), QPointF(21.5, 21.5));
        p.drawLine(QPointF(21.5, 10.5), QPointF(10.5, 21.5));
        break;
    case msg_icon::question: {
        disc(QColor(38, 98, 206), QColor(16, 52, 128));
        QFont f(QStringLiteral("Arial"));
        f.setBold(true);
        f.setPixelSize(23);
        p.setFont(f);
        p.setPen(white);
        p.drawText(QRectF(0, 0.5, 32, 32), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case msg_icon::exclamation: {
        const QPointF corners[] = {{16, 2.5}, {30, 28.5}, {2, 28.5}};
        p.setPen(QPen(QColor(128, 90, 0), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(250, 204, 40));
        p.drawPolygon(corners, 3);
        bar(Qt::black, QRectF(14.2, 10, 3.6, 11), QRectF(14.2, 22.4, 3.6, 3.6));
        break;
    }
    case msg_icon::information:
        disc(QColor(38, 98, 206), QColor(16, 52, 128));
        bar(white, QRectF(14.2, 13, 3.6, 12), QRectF(14.2, 7, 3.6, 3.6));
        break;
    case msg_icon::none:
        break;
    }
    return pm;
}

// A message box that, once placed as usual, moves just clear of a widget of
// the window under it (see clear_place), and is wide enough for its whole
// title beside the window manager's icon and buttons. Its icon is drawn at
// the ratio of the screen it is on (box_icon), again when the box moves to a
// screen of another ratio.
//
// The box sizes itself, while it is shown, on each layout request: it fixes
// its size to what its grid needs. The title room is in that grid before
// each of those sizings (the box lays its grid out anew when its icon or
// style changes).
class clear_box : public QMessageBox {
public:
    clear_box(msg_icon icon, const QString& title, const QString& text, QWidget* owner, QWidget* keep_clear)
        : QMessageBox(qt_icon(icon), title, text, NoButton, owner), icon_(icon), keep_clear_(keep_clear) {
        draw_icon();
        on_ratio_change(this, [this] { draw_icon(); });
    }

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::LayoutRequest || e->type() == QEvent::WindowTitleChange) keep_title_room(this);
        return QMessageBox::event(e);
    }

    void changeEvent(QEvent* e) override {
        QMessageBox::changeEvent(e);
        // A new style sets the style's icon again.
        if (e->type() == QEvent::StyleChange) {
            draw_icon();
            keep_title_room(this);
        }
    }

    void showEvent(QShowEvent* e) override {
        draw_icon();
        keep_title_room(this);
        QMessageBox::showEvent(e);
        if (!keep_clear_ || !keep_clear_->isVisible() || keep_clear_->window() != parentWidget()) return;
        const QRect area(keep_clear_->mapToGlobal(QPoint(0, 0)), keep_clear_->size());
        const QScreen* s = screen();
        // Before the window manager has framed the box it gets the frame the
        // window under it has.
        const QRect outer = geometry().marginsAdded(window_frame(this, parentWidget()));
        move(pos() + clear_place(outer, area, s ? s->availableGeometry() : outer.united(area)) - outer.topLeft());
    }

private:
    // The box shows its icon in the one label of its own that holds a picture.
    void draw_icon() {
        if (icon_ == msg_icon::none) return;
        for (QLabel* l : findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (!l->pixmap().isNull()) {
                l->setPixmap(box_icon(icon_, twips_scale::screen().x_px(480), devicePixelRatioF()));
                return;
            }
    }

    msg_icon icon_;
    QPointer<QWidget> keep_clear_;
};

}  // namespace

int title_width(const QString& title) {
    // The window manager draws the title in a bold face of about the size
    // of the title font, beside its icon and up to three buttons, each about
    // as wide as the title bar is high.
    QFont bold = QApplication::font("QMdiSubWindowTitleBar");
    bold.setBold(true);
    const QFontMetrics fm(bold);
    const int bar = fm.height() + 8;
    return fm.horizontalAdvance(title) + 5 * bar;
}

QPoint clear_place(const QRect& box, const QRect& area, const QRect& screen) {
    if (!box.intersects(area)) return box.topLeft();
    constexpr int gap = 4;
    // Right of it, when the screen has room there.
    const int right = area.right() + 1 + gap;
    if (right + box.width() - 1 <= screen.right()) return {right, box.top()};
    // Else below it, when the screen has room there.
    const int below = area.bottom() + 1 + gap;
    if (below + box.height() - 1 <= screen.bottom()) return {box.left(), below};
    // Else as far right as the screen allows.
    return {std::max(box.left(), screen.right() + 1 - box.width()), box.top()};
}

qt_dialogs::qt_dialogs(QWidget* parent) : parent_(parent) { watch_keys(); }

void qt_dialogs::set_parent(QWidget* parent) { parent_ = parent; }

void qt_dialogs::keep_clear_of(QWidget* w) { keep_clear_ = w; }

int qt_dialogs::msgbox(const QString& text, int style, const QString& title) {
    const msg_style st = msg_style::of(style);
    // A carriage return alone, or with a line feed, breaks the line as it does
    // in the classic boxes.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
    // With no window active (one just closed, and the window manager has not
    // yet activated the next), the box belongs to the window it keeps clear of.
    QWidget* over = owner(parent_);
    if (!over && keep_clear_ && keep_clear_->isVisible()) over = keep_clear_->window();
    clear_box box(st.icon, box_title(title), shown, over, keep_clear_);
    box.setObjectName(QStringLiteral("msgbox"));
    no_min_max_buttons(&box);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    for (int i = 0; i < st.count; ++i) box.addButton(qt_button(st.buttons[i]));
    // The first button is the default one; Escape and the close button give
    // the box's escape answer.
    box.setDefaultButton(qt_button(st.buttons[0]));
    box.setEscapeButton(box.button(qt_button(st.escape_answer())));
    {
        activation_back back;
        box.exec();
    }
    QAbstractButton* clicked = box.clickedButton();
    if (!clicked) return st.escape_answer();
    const QMessageBox::StandardButton sb = box.standardButton(clicked);
    for (int i = 0; i < st.count; ++i)
        if (qt_button(st.buttons[i]) == sb) return st.buttons[i];
    return st.escape_answer();
}

QString dialogs::inputbox(const QString& prompt, const QString& title, const QString& def,
                          std::optional<QPoint> pos_twips, bool masked) {
    return one_line(ask(prompt, title, def, pos_twips, masked));
}

QString qt_dialogs::ask(const QString& prompt, const QString& title, const QString& def,
                        std::optional<QPoint> pos_twips, bool masked) {
    QDialog box(owner(parent_));
    box.setObjectName(QStringLiteral("inputbox"));
    no_min_max_buttons(&box);
    box.setWindowTitle(box_title(title));
    box.setWindowModality(Qt::ApplicationModal);

    // The classic layout: the prompt at the top left, OK and Cancel at the
    // right, the text box across the bottom.
    auto* label = new QLabel(prompt, &box);
    label->setObjectName(QStringLiteral("prompt"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* ok = new QPushButton(QObject::tr("OK"), &box);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QObject::tr("Cancel"), &box);
    cancel->setObjectName(QStringLiteral("cancel"));

    auto* answer = new QLineEdit(&box);
    answer->setObjectName(QStringLiteral("answer"));
    if (masked) answer->setEchoMode(QLineEdit::Password);
    answer->setMaxLength(static_cast<int>(max_line_length));
    keep_one_line(answer);
    answer->setText(def);
    answer->selectAll();

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();

    auto* grid = new QGridLayout(&box);
    grid->addWidget(label, 0, 0);
    grid->addLayout(buttons, 0, 1);
    grid->addWidget(answer, 1, 0, 1, 2);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);
    keep_title_room(&box);

    const twips_scale sc = twips_scale::screen();
    box.resize(sc.to_px(QSizeF(4755, 2130)));
    if (pos_twips) box.move(sc.to_px(QPointF(*pos_twips)));

    QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &box, &QDialog::reject);
    answer->setFocus();

    bool accepted = false;
    {
        activation_back back;
        accepted = box.exec() == QDialog::Accepted;
    }
    QString result = accepted ? answer->text() : QString();
    answer->clear();
    return result.isNull() ? QString("") : result;
}

void failure_box(dialogs& dlg, QString text, const char* detail) {
    static bool reporting = false;
    if (detail && *detail) text += QLatin1Char('\r') + QString::fromUtf8(detail);
    qWarning("%s", qUtf8Printable(QString(text).replace(QLatin1Char('\r'), QLatin1Char(' '))));
    if (reporting) return;
    reporting = true;
    try {
        dlg.msgbox(text, 16);
    } catch (...) {
    }
    reporting = false;
}
