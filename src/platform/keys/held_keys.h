#pragma once
// Held keys: a press of Enter, Return or Space that is no fresh press (a
// repeat of a held key, or a press of a key that has been down since before
// it, as one that a window or box came up under) never reaches a button or a
// dialog, so a held key never presses a button, nor the default button of a
// dialog.

class QKeyEvent;
class QObject;

namespace held_keys {
// The application-wide filter that follows those three keys.
QObject* make_filter();
// Whether the press `k` being delivered is a fresh press.
bool fresh(const QKeyEvent* k);
}  // namespace held_keys
