#pragma once

#include <QKeySequence>
#include <QString>

namespace boxmoor {

// The shortcut a menu item shows for its first key: "Ctrl", "Shift" and
// "Alt" in that order, then the key's name ("Delete", "Page Up", "F5"...) or
// else its character in upper case, joined with '+': Ctrl+C, Alt+Left.
QString ShortcutText(const QKeySequence& keys);

} // namespace boxmoor
