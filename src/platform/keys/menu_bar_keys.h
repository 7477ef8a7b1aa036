#pragma once
// The menu bar's keys: a window's menu bar works from the keyboard as a
// desktop menu bar does, with no access key. F10 opens its first menu (or
// selects its first item when that is a command), Alt pressed and released
// alone selects the bar; the arrows, Enter and Escape then walk it. The
// title the keys have selected is marked as the style marks an open menu's
// title, until Escape or a click elsewhere leaves the bar.

class QMenuBar;

namespace bar_keys {
void watch(QMenuBar* bar);
}  // namespace bar_keys
