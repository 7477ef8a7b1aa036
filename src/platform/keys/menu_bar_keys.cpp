#include "platform/keys/menu_bar_keys.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QProxyStyle>
#include <QShortcut>
#include <QStyleOptionMenuItem>

namespace {

// The style of a menu bar that the keys walk, based on the application's
// style, whatever it is.
class keyboard_bar_style : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override {
        // Alt pressed and released alone selects the bar.
        if (hint == SH_MenuBar_AltKeyNavigation) return 1;
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        // A style may mark a title only while its menu is open (Fusion asks
        // for a sunken title): one the keys selected, with the bar holding
        // the focus, is marked the same way.
        if (element == CE_MenuBarItem && widget && widget->hasFocus() && (option->state & State_Selected))
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
                QStyleOptionMenuItem marked = *item;
                marked.state |= State_Sunken;
                QProxyStyle::drawControl(element, &marked, painter, widget);
                return;
            }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

}  // namespace

void bar_keys::watch(QMenuBar* bar) {
    if (!bar) return;
    auto* style = new keyboard_bar_style;
    style->setParent(bar);
    bar->setStyle(style);
    QWidget* window = bar->window();
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), window);
    f10->setContext(Qt::WindowShortcut);
    QObject::connect(f10, &QShortcut::activated, bar, [bar] {
        // Qt offers no call that puts a menu bar in the mode in which the
        // keys walk it; the bar takes that mode when Alt is pressed and
        // released alone in its window, so F10 hands it that pair.
        QWidget* window = bar->window();
        // A key event carries the modifiers as they were before it: Alt
        // itself is not yet down when it is pressed.
        QKeyEvent alt_down(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &alt_down);
        QKeyEvent alt_up(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &alt_up);
        for (QAction* a : bar->actions())
            if (a->isVisible() && a->isEnabled() && !a->isSeparator()) {
                if (a->menu()) bar->setActiveAction(a);
                return;
            }
    });
}
