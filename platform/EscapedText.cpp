/*
 * Writes text for scripts and terminals, with a percent escape in place of each character that
 * NeedsEscape picks out.
 */
#include "platform/EscapedText.h"

namespace boxmoor {
namespace {

bool NeedsEscape(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == u'%' || (c >= 0xDC80 && c <= 0xDCFF);
}

} // namespace

QString EscapedForOutput(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!NeedsEscape(u)) {
            out += c;
            continue;
        }
        // U+DCE9 less 0xDC00 is byte E9, written %E9; a tab has code 9, padded to %09.
        const auto byte = static_cast<unsigned>(u >= 0xDC80 ? u - 0xDC00 : u);
        out += u'%';
        out += QString::number(byte, 16).toUpper().rightJustified(2, u'0');
    }
    return out;
}

} // namespace boxmoor
