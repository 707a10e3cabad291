/*
 * Builds a message in one pass over its pattern, copying plain characters, translating escapes and
 * putting in numbered inserts. The result grows in a string of its own while the index jumps past
 * each piece handled. An insert goes by the kind of value it holds: text is given back as it is, a
 * number goes through FormatNumber.
 */
#include "platform/MessageFormat.h"

namespace boxmoor {
namespace {

QString FormatNumber(std::int64_t number, QStringView conversion) {
    // The cast keeps all 64 bits, so -1 comes out as 18446744073709551615 here and as sixteen f
    // digits in hex.
    if (conversion.contains(u'u'))
        return QString::number(static_cast<std::uint64_t>(number));
    if (conversion.contains(u'x'))
        return QString::number(static_cast<std::uint64_t>(number), 16);
    if (conversion.contains(u'X'))
        return QString::number(static_cast<std::uint64_t>(number), 16).toUpper();
    return QString::number(number);
}

// The character an escape "%c" stands for; null when c starts no escape.
QChar EscapedChar(QChar c) {
    switch (c.unicode()) {
    case u'%':
    case u'!':
    case u'.':
        return c;
    case u'n':
        return u'\n';
    case u'r':
        return u'\r';
    case u't':
        return u'\t';
    case u'b':
        return u' ';
    default:
        return QChar();
    }
}

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

QString MessageInsert::Format(QStringView conversion) const {
    if (const auto* text = std::get_if<QString>(&m_value))
        return *text;
    return FormatNumber(std::get<std::int64_t>(m_value), conversion);
}

QString FormatMessageText(QStringView pattern, std::span<const MessageInsert> inserts) {
    QString out;
    out.reserve(pattern.size());
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        // A '%' that ends the pattern is copied, which also keeps the read of pattern[i + 1] below
        // in range.
        if (c != u'%' || i + 1 == pattern.size()) {
            out += c;
            ++i;
            continue;
        }
        const QChar next = pattern[i + 1];
        // Must come before the digit test, since '0' is a digit too. "%10" is not affected, as its
        // first digit is 1.
        if (next == u'0')
            break;
        if (!IsDigit(next)) {
            const QChar escaped = EscapedChar(next);
            // An unknown escape keeps both characters: "%q" stays "%q".
            out += escaped.isNull() ? pattern.mid(i, 2) : QStringView(&escaped, 1);
            i += 2;
            continue;
        }
        // %1 .. %99, then an optional !conversion!
        qsizetype end = i + 2;
        // Two digits at most, so "%123" is insert 12 followed by a plain 3.
        if (end < pattern.size() && IsDigit(pattern[end]))
            ++end;
        const int number = pattern.mid(i + 1, end - i - 1).toInt();
        QStringView conversion = u"s";
        if (end < pattern.size() && pattern[end] == u'!') {
            const qsizetype close = pattern.indexOf(u'!', end + 1);
            // Without a closing '!' the first one is ordinary text and is copied in the next
            // round.
            if (close >= 0) {
                conversion = pattern.mid(end + 1, close - end - 1);
                end = close + 1;
            }
        }
        if (number >= 1 && static_cast<std::size_t>(number) <= inserts.size())
            out += inserts[static_cast<std::size_t>(number - 1)].Format(conversion);
        else
            out += pattern.mid(i, end - i);
        i = end;
    }
    return out;
}

QString FormatMessageText(QStringView pattern, std::initializer_list<MessageInsert> inserts) {
    return FormatMessageText(pattern,
                             std::span<const MessageInsert>(inserts.begin(), inserts.size()));
}

} // namespace boxmoor
