/*
 * Opens disk files with the programs the desktop names for them, and builds the command lines for
 * that from desktop entries. A MIME type leads to an entry file, whose Exec value is split into
 * tokens before its field codes are expanded; a terminal's command goes in front when the entry
 * asks for one. Because splitting comes first, spaces or quotes in a file path cannot break it
 * into several arguments. Programs are queried, searched for and started through IDesktopCommands.
 */
#include "platform/FileLauncher.h"

#include "platform/Settings.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeDatabase>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QUrl>

namespace boxmoor {
namespace {

// In milliseconds; a helper tool that takes longer is killed and its query counts as unanswered.
constexpr int kQueryTimeoutMs = 10000;

// Terminals and the switch after which each takes the command to run.
struct Terminal {
    QStringView program;
    QStringView runSwitch;
};
// InTerminal tries these in order and takes the first one installed. An empty switch means the
// command follows the terminal's name directly.
constexpr Terminal kTerminals[] = {
    {u"x-terminal-emulator", u"-e"}, {u"xdg-terminal-exec", u""},
    {u"gnome-terminal", u"--"},      {u"konsole", u"-e"},
    {u"xfce4-terminal", u"-x"},      {u"xterm", u"-e"},
};

// A key the entry lacks reads as an empty string, and so as not true.
bool IsTrue(const QString& value) {
    return value.trimmed().compare(u"true", Qt::CaseInsensitive) == 0;
}

// Splits an Exec value at unquoted spaces; inside double quotes a backslash
// escapes '"', '`', '$' and '\'.
std::optional<QStringList> SplitExec(const QString& exec) {
    QStringList tokens;
    QString token;
    // An opening quote sets this as well as a plain character does, so a pair of quotes with
    // nothing between them still gives an empty argument.
    bool inToken = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == u'"') {
                quoted = false;
            } else if (c == u'\\' && i + 1 < exec.size()) {
                // Stepping past the backslash here keeps an escaped quote from ending the quoted
                // part.
                token += exec[++i];
            } else {
                token += c;
            }
        } else if (c == u'"') {
            quoted = true;
            inToken = true;
        } else if (c == u' ' || c == u'\t') {
            if (inToken)
                tokens << token;
            token.clear();
            inToken = false;
        } else {
            token += c;
            inToken = true;
        }
    }
    // With a quote left open, the end of the last argument is unknown, so the whole value is
    // refused.
    if (quoted)
        return std::nullopt;
    if (inToken)
        tokens << token;
    if (tokens.isEmpty())
        return std::nullopt;
    return tokens;
}

// What a URL field becomes: the file's URL, or the path as it is given.
enum class UrlField { Url, Path };

// Expands the field codes of one argument; false for a field that stands
// alone and expands to nothing, so the argument is dropped.
bool ExpandFields(QString& argument, const QString& filePath, UrlField urls, bool& fileUsed) {
    // A field that is the whole argument is replaced at once, without another scan, so a '%' in
    // the path stays as it is. "%%" is left to the loop below.
    if (argument.size() == 2 && argument[0] == u'%' && argument[1] != u'%') {
        switch (argument[1].unicode()) {
        case u'f':
        case u'F':
            argument = filePath;
            fileUsed = true;
            return true;
        case u'u':
        case u'U':
            argument = urls == UrlField::Path
                           ? filePath
                           : QUrl::fromLocalFile(filePath).toString(QUrl::FullyEncoded);
            fileUsed = true;
            return true;
        default:
            return false;
        }
    }
    QString expanded;
    for (qsizetype i = 0; i < argument.size(); ++i) {
        if (argument[i] == u'%' && i + 1 < argument.size()) {
            // Inside a longer argument "%%" gives one '%' and any other field vanishes, so
            // --name=%c becomes --name=. A '%' at the very end does not get here and is kept.
            if (argument[++i] == u'%')
                expanded += u'%';
            continue;
        }
        expanded += argument[i];
    }
    argument = expanded;
    return true;
}

// The unescaped value of a key of a desktop entry's main group.
QString DesktopEntryValue(const QString& entryFile, QStringView key) {
    QFile file(entryFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // Other groups of an entry file may use the same keys, so a line counts only while the last
    // header seen was the main group's.
    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            inMainGroup = line == u"[Desktop Entry]";
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // The part before '=' must match as a whole, so a translated key such as Name[de] is not
        // taken for Name.
        if (!inMainGroup || equals < 0 || QStringView(line).left(equals).trimmed() != key)
            continue;
        QString value;
        const QString raw = line.mid(equals + 1).trimmed();
        for (qsizetype i = 0; i < raw.size(); ++i) {
            // This undoes the escapes of the entry file; the quoting of an Exec value is a second
            // layer that SplitExec undoes later. Inside quotes, \\$ in the file becomes \$ here
            // and $ there. A backslash that ends the value is kept.
            if (raw[i] != u'\\' || i + 1 == raw.size()) {
                value += raw[i];
                continue;
            }
            switch (raw[++i].unicode()) {
            case u's':
                value += u' ';
                break;
            case u'n':
                value += u'\n';
                break;
            case u't':
                value += u'\t';
                break;
            case u'r':
                value += u'\r';
                break;
            default:
                value += raw[i];
                break;
            }
        }
        // The first match wins. An unreadable file, a missing key and an empty value all look
        // alike to the caller.
        return value;
    }
    return {};
}

// The program and its arguments, the file in place of its field.
std::optional<QStringList> ExpandFileFields(QStringList tokens, const QString& filePath,
                                            UrlField urls = UrlField::Url) {
    // The program itself may not be a field. This also makes sure that ExpandFields keeps the
    // first token, so command.front() below has an element to return.
    if (tokens.isEmpty() || tokens.front().startsWith(u'%'))
        return std::nullopt;
    QStringList command;
    bool fileUsed = false;
    for (QString& token : tokens) {
        if (ExpandFields(token, filePath, urls, fileUsed))
            command << token;
    }
    // A program written as an empty pair of quotes gets this far as an empty token.
    if (command.front().isEmpty())
        return std::nullopt;
    // Without a file field the path goes last: the tokens pad and -n become pad -n /a/b.txt.
    if (!fileUsed)
        command << filePath;
    return command;
}

} // namespace

std::optional<QStringList> ExpandDesktopExec(const QString& exec, const QString& filePath) {
    const std::optional<QStringList> tokens = SplitExec(exec);
    return tokens ? ExpandFileFields(*tokens, filePath) : std::nullopt;
}

std::optional<QString> ProcessDesktopCommands::Query(const QString& program,
                                                     const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments, QIODevice::ReadOnly);
    // The wait also fails when the tool could not be started, so a missing tool ends here as well
    // as a slow one.
    if (!process.waitForFinished(kQueryTimeoutMs)) {
        process.kill();
        // The process has to be gone before the QProcess object is destroyed on return.
        process.waitForFinished();
        return std::nullopt;
    }
    // An exit code means something only after a normal exit, so a crash is ruled out first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The started program lives on independently of this one. True says that it started, not that it
// managed to open the file.
bool ProcessDesktopCommands::StartDetached(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

QString ProcessDesktopCommands::FindProgram(const QString& name) {
    return QStandardPaths::findExecutable(name);
}

DesktopFileLauncher::DesktopFileLauncher(IDesktopCommands& commands, const SettingsStore* settings)
    : m_commands(commands), m_settings(settings) {}

std::optional<QString> DesktopFileLauncher::DefaultApplicationFor(const QString& mimeType) {
    const std::optional<QString> answer = m_commands.Query(
        QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!answer)
        return std::nullopt;
    // The answer may name several entries; the first one that is installed wins.
    for (const QString& id : answer->split(u';', Qt::SkipEmptyParts)) {
        // Trimming takes off the line break that ends the tool's output, which would otherwise
        // count as part of the last id.
        const QString entry =
            QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id.trimmed());
        if (!entry.isEmpty())
            return entry;
    }
    return std::nullopt;
}

LaunchResult DesktopFileLauncher::OpenWithAssociatedProgram(const QString& path) {
    const QFileInfo file(path);
    // A folder or a missing path fails here, before any helper tool runs.
    if (!file.isFile())
        return LaunchResult::Failed;
    const QString mimeType = QMimeDatabase().mimeTypeForFile(file).name();
    const std::optional<QString> entry =
        mimeType.isEmpty() ? std::nullopt : DefaultApplicationFor(mimeType);
    if (!entry)
        return LaunchResult::NoAssociatedProgram;
    // For a program with its own window the entry only proves that one is installed, and xdg-open
    // does the rest. The entry's Exec value is needed just for the terminal case below.
    if (!IsTrue(DesktopEntryValue(*entry, u"Terminal")))
        return m_commands.StartDetached(QStringLiteral("xdg-open"), {file.absoluteFilePath()})
                   ? LaunchResult::Launched
                   : LaunchResult::Failed;
    const std::optional<QStringList> command =
        ExpandDesktopExec(DesktopEntryValue(*entry, u"Exec"), file.absoluteFilePath());
    if (!command)
        return LaunchResult::Failed;
    const std::optional<QStringList> inTerminal = InTerminal(*command);
    if (!inTerminal)
        return LaunchResult::NoAssociatedProgram;
    return m_commands.StartDetached(inTerminal->front(), inTerminal->mid(1))
               ? LaunchResult::Launched
               : LaunchResult::Failed;
}

std::optional<QStringList> DesktopFileLauncher::InTerminal(const QStringList& command) {
    for (const Terminal& terminal : kTerminals) {
        const QString program = m_commands.FindProgram(terminal.program.toString());
        if (program.isEmpty())
            continue;
        // With xterm as the only terminal, vim /a/b.txt becomes the full path of xterm, then -e,
        // vim and /a/b.txt.
        QStringList wrapped{program};
        if (!terminal.runSwitch.isEmpty())
            wrapped << terminal.runSwitch.toString();
        return wrapped + command;
    }
    return std::nullopt;
}

std::optional<DesktopFileLauncher::Editor> DesktopFileLauncher::FindTextEditor() {
    const QString setting =
        m_settings ? m_settings->Read(settings::General, settings::TextEditor).toString().trimmed()
                   : QString();
    // The setting comes before the desktop's choice. When it is filled in but gives no words there
    // is no editor, and the desktop's program is not tried instead.
    if (!setting.isEmpty()) {
        const QStringList words = QProcess::splitCommand(setting);
        if (words.isEmpty())
            return std::nullopt;
        // inTerminal keeps its default of false here, so a setting for a terminal program has to
        // name the terminal itself, as in xterm -e vim.
        return Editor{QFileInfo(words.front()).fileName(), words};
    }
    const std::optional<QString> entry = DefaultApplicationFor(QStringLiteral("text/plain"));
    if (!entry)
        return std::nullopt;
    // Only split here; the fields stay in the command until a caller supplies the file.
    const std::optional<QStringList> exec = SplitExec(DesktopEntryValue(*entry, u"Exec"));
    if (!exec)
        return std::nullopt;
    const QString name = DesktopEntryValue(*entry, u"Name");
    // An entry without a name shows its file name less the last suffix: org.example.pad.desktop
    // gives org.example.pad.
    return Editor{name.isEmpty() ? QFileInfo(*entry).completeBaseName() : name, *exec,
                  IsTrue(DesktopEntryValue(*entry, u"Terminal"))};
}

std::optional<QStringList> DesktopFileLauncher::TextEditorCommand(const QString& fileArgument) {
    const std::optional<Editor> editor = FindTextEditor();
    if (!editor)
        return std::nullopt;
    // UrlField::Path puts fileArgument in unchanged even for %u, where URL encoding would alter
    // it.
    std::optional<QStringList> command =
        ExpandFileFields(editor->command, fileArgument, UrlField::Path);
    // The terminal goes on after expansion, so ExpandFileFields checks the editor's own program
    // name and not the terminal's.
    if (command && editor->inTerminal)
        command = InTerminal(*command);
    return command;
}

QString DesktopFileLauncher::TextEditorName() {
    const std::optional<Editor> editor = FindTextEditor();
    // The empty command serves only to learn whether a terminal is installed; an editor that could
    // not be shown is not offered by name.
    if (!editor || (editor->inTerminal && !InTerminal({})))
        return {};
    return editor->name;
}

bool DesktopFileLauncher::OpenWithTextEditor(const QString& path) {
    const std::optional<Editor> editor = FindTextEditor();
    if (!editor)
        return false;
    std::optional<QStringList> command =
        ExpandFileFields(editor->command, QFileInfo(path).absoluteFilePath());
    if (command && editor->inTerminal)
        command = InTerminal(*command);
    if (!command)
        return false;
    return m_commands.StartDetached(command->front(), command->mid(1));
}

} // namespace boxmoor
