/*
 * Shortens texts to a width with a trailing "...". It uses that in a combo box that paints its
 * closed text cut to the room its edit field has and sets the whole text as the tip only when it
 * was cut. The tip is refreshed when the text, size, font or style changes.
 */
#include "platform/cut_text.h"

#include <QEvent>
#include <QFontMetrics>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include "platform/text_util.h"

namespace {
bool fits(const QFontMetrics& fm, const QString& text, int room) { return fm.horizontalAdvance(text) + 1 <= room; }
}  // namespace

QString cut_with_dots(const QFontMetrics& fm, const QString& text, int room) {
    const QString dots = QStringLiteral("...");
    QString kept = text;
    // Characters come off the end one at a time while the text ends in a blank or still does not
    // fit with the dots; when nothing fits, only the dots are returned.
    while (!kept.isEmpty() && (kept.back() == QLatin1Char(' ') || !fits(fm, kept + dots, room)))
        kept = left_whole(kept, kept.size() - 1);
    return kept + dots;
}

cut_list::cut_list(QWidget* parent) : QComboBox(parent) {
    connect(this, &QComboBox::currentTextChanged, this, [this] { update_tip(); });
}

int cut_list::text_room() const {
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // The style draws the text a pixel in from each side of the edit field.
    return style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this).width() - 2;
}

QString cut_list::shown_text() const {
    const QString text = currentText();
    const QFontMetrics fm(font());
    const int room = text_room();
    return fits(fm, text, room) ? text : cut_with_dots(fm, text, room);
}

void cut_list::update_tip() {
    const QString text = currentText();
    // The tip is empty when the whole text shows, so only a cut text has a tip.
    setToolTip(shown_text() == text ? QString() : text);
}

void cut_list::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    // The box and frame are drawn first; only the label is then drawn with the cut text.
    opt.currentText = shown_text();
    painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

void cut_list::resizeEvent(QResizeEvent* e) {
    QComboBox::resizeEvent(e);
    update_tip();
}

void cut_list::changeEvent(QEvent* e) {
    QComboBox::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) update_tip();
}
