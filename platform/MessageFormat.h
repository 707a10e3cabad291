#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <variant>

namespace boxmoor {

// One argument of a message text: a text for "%1!s!", a number for "%1!d!".
class MessageInsert {
public:
    MessageInsert(const QString& text) : m_value(text) {}
    MessageInsert(QStringView text) : m_value(text.toString()) {}
    template <std::integral T>
    MessageInsert(T number) : m_value(static_cast<std::int64_t>(number)) {}

    // The insert as its format asks for it ('s' text, 'd'/'i' signed,
    // 'u' unsigned, 'x'/'X' hex); a mismatched kind is shown as it is.
    QString Format(QStringView conversion) const;

private:
    std::variant<QString, std::int64_t> m_value;
};

// Fills a message pattern the way the message tables of the desktop this
// program came from do: "%1" to "%99", each optionally followed by a
// "!format!", take the inserts in order; "%%", "%!", "%." give the character;
// "%n" a line break, "%t" a tab, "%b" a space, "%r" a carriage return, "%0"
// ends the text. Inserted texts are not scanned again, so a path holding '%'
// comes out as it is. An insert number beyond the given inserts is left in
// the text unchanged. Every other character, double spaces included, is kept.
QString FormatMessageText(QStringView pattern, std::span<const MessageInsert> inserts);
QString FormatMessageText(QStringView pattern, std::initializer_list<MessageInsert> inserts);

} // namespace boxmoor
