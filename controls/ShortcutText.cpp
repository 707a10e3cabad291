/*
 * Turns the first key combination of a sequence into display text by collecting modifier names and
 * a key name, then joining them. Key names come from the function key range, then the table, then
 * Qt's own text.
 */
#include "controls/ShortcutText.h"

#include <QStringList>

#include <array>
#include <utility>

namespace boxmoor {
namespace {

using namespace Qt::StringLiterals;

// The main and keypad Enter keys share one name. The array size must match the number of rows.
constexpr std::array<std::pair<Qt::Key, const char16_t*>, 21> kKeyNames = {{
    {Qt::Key_Backspace, u"Backspace"},
    {Qt::Key_Tab, u"Tab"},
    {Qt::Key_Clear, u"Clear"},
    {Qt::Key_Return, u"Enter"},
    {Qt::Key_Enter, u"Enter"},
    {Qt::Key_Escape, u"ESC"},
    {Qt::Key_Space, u"Space"},
    {Qt::Key_PageUp, u"Page Up"},
    {Qt::Key_PageDown, u"Page Down"},
    {Qt::Key_End, u"End"},
    {Qt::Key_Home, u"Home"},
    {Qt::Key_Left, u"Left"},
    {Qt::Key_Up, u"Up"},
    {Qt::Key_Right, u"Right"},
    {Qt::Key_Down, u"Down"},
    {Qt::Key_Select, u"Select"},
    {Qt::Key_Print, u"PrtScrn"},
    {Qt::Key_Execute, u"Execute"},
    {Qt::Key_Insert, u"Insert"},
    {Qt::Key_Delete, u"Delete"},
    {Qt::Key_Help, u"Help"},
}};

QString KeyName(Qt::Key key) {
    // Function key codes are consecutive, so Key_F5 gives 4 + 1 = 5.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return u"F"_s + QString::number(key - Qt::Key_F1 + 1);
    for (const auto& [named, name] : kKeyNames)
        if (named == key)
            return QString::fromUtf16(name);
    // Portable text does not depend on the user's language.
    return QKeySequence(key).toString(QKeySequence::PortableText).toUpper();
}

} // namespace

QString ShortcutText(const QKeySequence& keys) {
    if (keys.isEmpty())
        return {};
    // Later combinations are ignored: "Ctrl+K, Ctrl+C" shows as Ctrl+K. The emptiness test above
    // keeps this index valid.
    const QKeyCombination first = keys[0];
    QStringList parts;
    if (first.keyboardModifiers() & Qt::ControlModifier)
        parts << u"Ctrl"_s;
    if (first.keyboardModifiers() & Qt::ShiftModifier)
        parts << u"Shift"_s;
    if (first.keyboardModifiers() & Qt::AltModifier)
        parts << u"Alt"_s;
    parts << KeyName(first.key());
    return parts.join(u'+');
}

} // namespace boxmoor
