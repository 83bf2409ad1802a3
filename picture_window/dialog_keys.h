#pragma once

class QWidget;

namespace trimconv {

// When a dialog of `window` (or of any window it owns) closes and no window holds the keys, gives
// them back to the window the dialog returns to. A window manager does this; without one the keys
// went nowhere, and the window's shortcuts waited for a click.
void returnKeysAfterDialogs(QWidget& window);

} // namespace trimconv
