#include "platform/DesktopEntryText.h"

#include <QtCore/QXmlStreamWriter>

#include <algorithm>

namespace boxmoor {
namespace {

// Characters that make an Exec argument need double quotes.
constexpr QStringView kReservedInExec = u" \t\n\"'\\><~|&;$*?#()`";
// Characters that need a backslash inside the double quotes.
constexpr QStringView kEscapedInQuotes = u"\"`$\\";

// Control characters, and the stand-ins for bytes of a disk path that were
// not UTF-8, which an entry (UTF-8 text of lines) cannot carry.
bool HasControlCharacter(QStringView text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F) ||
               c.isSurrogate();
    });
}

// One literal argument: '%' doubled so that it is no field code, and
// quoted when it must be. A plain program path stays unquoted: xdg-utils
// take the first word of Exec as it stands to check that the program exists.
QString ExecArgument(QStringView argument, bool quote) {
    QString text;
    for (const QChar c : argument) {
        if (c == u'%')
            text += u'%';
        else if (quote && kEscapedInQuotes.contains(c))
            text += u'\\';
        text += c;
    }
    return quote ? u'"' + text + u'"' : text;
}

bool NeedsQuotes(QStringView argument) {
    return argument.isEmpty() || std::any_of(argument.begin(), argument.end(),
                                             [](QChar c) { return kReservedInExec.contains(c); });
}

// A verb's display text without its mnemonic mark: "&Edit" is "Edit".
QString WithoutMnemonic(const QString& text) {
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        plain += text[i];
    }
    return plain;
}

// Action names of desktop entries are letters, digits and '-'.
bool IsActionName(QStringView verb) {
    return !verb.isEmpty() && std::all_of(verb.begin(), verb.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               c == u'-';
    });
}

// A value of the entry as the format's string type carries it.
QString EscapedValue(const QString& value) {
    QString text = value;
    text.replace(u'\\', QStringLiteral("\\\\"));
    return text;
}

} // namespace

QString MimeTypeForTypeName(const QString& typeName) {
    return QStringLiteral("application/x-") +
           typeName.toLower().split(u' ', Qt::SkipEmptyParts).join(u'-');
}

std::optional<QString> DesktopExecValue(const QStringList& command) {
    if (command.isEmpty() || command.front().isEmpty())
        return std::nullopt;
    QStringList arguments;
    for (qsizetype i = 0; i < command.size(); ++i) {
        const QString& argument = command[i];
        if (HasControlCharacter(argument))
            return std::nullopt;
        if (i > 0 && argument == kFileArgument)
            arguments << QStringLiteral("%f");
        else
            arguments << ExecArgument(argument, NeedsQuotes(argument));
    }
    return EscapedValue(arguments.join(u' '));
}

std::optional<QString> DesktopEntryText(const DesktopProgram& program,
                                        const QString& applicationName) {
    const auto open = std::find_if(program.verbs.begin(), program.verbs.end(),
                                   [](const DesktopVerb& v) { return v.verb == kOpenVerb; });
    if (open == program.verbs.end())
        return std::nullopt;
    const std::optional<QString> exec = DesktopExecValue(open->command);
    if (!exec || HasControlCharacter(applicationName) || HasControlCharacter(program.typeName))
        return std::nullopt;
    const bool launcher = open->command.size() == 2 && open->command[1] == kFileArgument;

    QStringList actionNames;
    QString actions;
    for (const DesktopVerb& verb : program.verbs) {
        if (verb.verb == kOpenVerb)
            continue;
        const std::optional<QString> actionExec = DesktopExecValue(verb.command);
        const QString name =
            verb.displayText.isEmpty() ? verb.verb : WithoutMnemonic(verb.displayText);
        if (!actionExec || !IsActionName(verb.verb) || HasControlCharacter(name))
            return std::nullopt;
        actionNames << verb.verb;
        actions += QStringLiteral("\n[Desktop Action %1]\nName=%2\nExec=%3\n")
                       .arg(verb.verb, EscapedValue(name), *actionExec);
    }

    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nComment=%2\n"
                                  "Icon=%3\nExec=%4\nTerminal=false\nMimeType=%5;\n")
                       .arg(EscapedValue(applicationName), EscapedValue(program.typeName),
                            kProgramIconName.toString(), *exec, program.mimeType);
    text += launcher ? QStringLiteral("Categories=Utility;Archiving;\n")
                     : QStringLiteral("NoDisplay=true\n");
    if (!actionNames.isEmpty())
        text += QStringLiteral("Actions=%1;\n").arg(actionNames.join(u';'));
    return text + actions;
}

QString MimePackageText(const std::vector<DesktopProgram>& programs) {
    QString text;
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("mime-info"));
    xml.writeDefaultNamespace(
        QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    for (const DesktopProgram& program : programs) {
        xml.writeStartElement(QStringLiteral("mime-type"));
        xml.writeAttribute(QStringLiteral("type"), program.mimeType);
        xml.writeTextElement(QStringLiteral("comment"), program.typeName);
        for (const QString& extension : program.extensions) {
            xml.writeEmptyElement(QStringLiteral("glob"));
            xml.writeAttribute(QStringLiteral("pattern"), u'*' + extension);
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return text;
}

} // namespace boxmoor
