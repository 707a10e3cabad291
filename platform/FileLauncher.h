#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace boxmoor {

class SettingsStore;

enum class LaunchResult {
    Launched,
    NoAssociatedProgram, // the desktop has no program for the file's type
    Failed,
};

// Hands disk files to other programs.
class IFileLauncher {
public:
    virtual ~IFileLauncher() = default;
    // Opens the file with the desktop's program for its type.
    virtual LaunchResult OpenWithAssociatedProgram(const QString& path) = 0;
    // The name of the text editor, for the question that offers it; empty
    // when there is none.
    virtual QString TextEditorName() = 0;
    virtual bool OpenWithTextEditor(const QString& path) = 0;
};

// Runs the desktop's helper tools; tests replace it so no real program starts.
class IDesktopCommands {
public:
    virtual ~IDesktopCommands() = default;
    // The tool's standard output when it ran and exited with 0.
    virtual std::optional<QString> Query(const QString& program, const QStringList& arguments) = 0;
    virtual bool StartDetached(const QString& program, const QStringList& arguments) = 0;
    // The full path of an installed program; empty when there is none.
    virtual QString FindProgram(const QString& name) = 0;
};

class ProcessDesktopCommands final : public IDesktopCommands {
public:
    std::optional<QString> Query(const QString& program, const QStringList& arguments) override;
    bool StartDetached(const QString& program, const QStringList& arguments) override;
    QString FindProgram(const QString& name) override;
};

// The freedesktop way: the file's MIME type from its name and content, the
// type's default application from xdg-mime, the file opened with xdg-open.
// The text editor is the "General/TextEditor" setting (a program and its
// arguments; the file is added as the last one) or else the desktop's program
// for text/plain, started from its desktop entry. A program that runs in a
// terminal (Terminal=true, vim for example) is started in the desktop's
// terminal; without a terminal it cannot show anything and counts as none.
// Paths are always passed as one absolute argument, never through a shell.
class DesktopFileLauncher final : public IFileLauncher {
public:
    DesktopFileLauncher(IDesktopCommands& commands, const SettingsStore* settings);

    LaunchResult OpenWithAssociatedProgram(const QString& path) override;
    QString TextEditorName() override;
    bool OpenWithTextEditor(const QString& path) override;
    // The editor's command with `fileArgument` standing for the file (as a
    // path, also where the editor takes URLs), inside a terminal for an
    // editor that needs one; nothing without an editor (or its terminal).
    std::optional<QStringList> TextEditorCommand(const QString& fileArgument);

private:
    struct Editor {
        QString name;
        QStringList command; // program and arguments, maybe with a file field
        bool inTerminal = false;
    };
    std::optional<Editor> FindTextEditor();
    // The command run inside the first terminal found; none without one.
    std::optional<QStringList> InTerminal(const QStringList& command);
    // The desktop entry file of the type's default program, when it has one.
    std::optional<QString> DefaultApplicationFor(const QString& mimeType);

    IDesktopCommands& m_commands;
    const SettingsStore* m_settings;
};

// Turns the Exec value of a desktop entry into a program and arguments, with
// the file path in place of its file field (%f %F %u %U; appended when there
// is none); other fields are dropped. Nothing when the value is empty or its
// quoting is broken.
std::optional<QStringList> ExpandDesktopExec(const QString& exec, const QString& filePath);

} // namespace boxmoor
