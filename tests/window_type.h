#pragma once
// Whether a window tells the window manager the type it really is, and that
// alone: its Qt type (which Qt gives the X11 window as _NET_WM_WINDOW_TYPE),
// on the window handle as well once there is one, and no X11 type asked for
// beside it.

#include <QWidget>
#include <QWindow>

inline bool declared_only_as(const QWidget* w, Qt::WindowType type) {
    static constexpr Qt::WidgetAttribute x11_types[] = {
        Qt::WA_X11NetWmWindowTypeDesktop,     Qt::WA_X11NetWmWindowTypeDock,
        Qt::WA_X11NetWmWindowTypeToolBar,     Qt::WA_X11NetWmWindowTypeMenu,
        Qt::WA_X11NetWmWindowTypeUtility,     Qt::WA_X11NetWmWindowTypeSplash,
        Qt::WA_X11NetWmWindowTypeDialog,      Qt::WA_X11NetWmWindowTypeDropDownMenu,
        Qt::WA_X11NetWmWindowTypePopupMenu,   Qt::WA_X11NetWmWindowTypeToolTip,
        Qt::WA_X11NetWmWindowTypeNotification, Qt::WA_X11NetWmWindowTypeCombo,
        Qt::WA_X11NetWmWindowTypeDND};
    for (const Qt::WidgetAttribute a : x11_types)
        if (w->testAttribute(a)) return false;
    if (w->windowType() != type) return false;
    const QWindow* h = w->windowHandle();
    return !h || h->type() == type;
}
