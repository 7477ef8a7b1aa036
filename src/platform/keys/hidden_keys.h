#pragma once
// Keys for hidden controls: a key reaches only a control that is shown and
// enabled. One for a control that is hidden or disabled (the focus may stay
// on such a control where no rule could move it) is dropped, and the focus
// goes to its window's resting place; a shortcut of the window still runs.

class QObject;

namespace hidden_keys {
// The application-wide filter that drops those keys.
QObject* make_filter();
}  // namespace hidden_keys
