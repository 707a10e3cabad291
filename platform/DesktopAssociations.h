#pragma once

#include "platform/DesktopEntryText.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <map>
#include <optional>

namespace boxmoor {

class IDesktopCommands;

// Who runs a verb: the running program, or the desktop's text editor.
enum class VerbProgram { ThisProgram, TextEditor };

// The shell's file associations the freedesktop way. A program identifier
// is a desktop entry named after it ("<identifier>.desktop") whose "open"
// verb is its command and whose other verbs are its actions; its type name
// names a MIME type (MimeTypeForTypeName) in the program's shared-MIME-info
// package; an extension is a glob of that type, and the type's default
// program is the identifier's entry.
//
// The Register calls find out what is missing; Apply then writes it. A part
// counts as present when the desktop sees it anywhere (an installed package
// or entry, a default another program holds), so that an unforced call
// writes only what is missing and leaves others' choices alone; a forced one
// rewrites its part in the user's own folders.
class CDesktopAssociations {
public:
    using TextEditorLookup = std::function<std::optional<QStringList>()>;

    // programPath: the running program as found at run time.
    // textEditor: the desktop's text editor as a command with kFileArgument
    // for the file, asked only when a verb that needs it is written; nothing
    // when there is none, and the verb is then left out.
    CDesktopAssociations(QString programPath, TextEditorLookup textEditor);

    // True when the identifier's entry will be written: it is missing, or forced.
    bool RegisterProgId(const QString& identifier, const QString& typeName, bool forced);
    // The verb's command is the program and the argument. True when written.
    bool RegisterShellVerb(const QString& identifier, bool forced, const QString& argument,
                           const QString& verb, const QString& displayText, VerbProgram program);
    // The same with a switch between the program and the argument.
    bool RegisterShellVerbWithSwitch(const QString& identifier, bool forced,
                                     const QString& argument, const QString& switchText,
                                     const QString& verb, const QString& displayText,
                                     VerbProgram program);
    // The extension as a glob of the identifier's type, and the identifier
    // as the type's default program. True when something will be written.
    bool RegisterExtension(const QString& identifier, const QString& extension, bool forced);

    // Writes what the calls found missing into $XDG_DATA_HOME (package and
    // entries) and $XDG_CONFIG_HOME/mimeapps.list (defaults), then lets the
    // desktop's databases catch up where their tools are installed. False
    // when a file could not be written.
    bool Apply(IDesktopCommands& commands);

    // The package and every entry as a data folder holds them
    // ("mime/packages/...", "applications/..."), whatever is installed.
    bool WriteFiles(const QString& dataFolder);

    // "Hollowmere.Arch00.0.desktop"
    static QString DesktopId(const QString& identifier);
    // File names inside a data folder.
    static QString PackageFile();
    static QString EntryFile(const QString& identifier);

private:
    struct PendingVerb {
        QString verb;
        QString displayText;
        VerbProgram program;
        QStringList arguments; // after the program
    };
    struct Identifier {
        QString typeName;
        QStringList extensions;
        std::vector<PendingVerb> verbs;
        bool writeEntry = false;
        bool writeDefault = false;
    };

    bool AddVerb(const QString& identifier, bool forced, PendingVerb verb);
    // Whether the entry the desktop finds for identifier could carry verb
    // but does not: an install cannot know the machine's text editor.
    bool InstalledEntryLacks(const QString& identifier, const PendingVerb& verb);
    const std::optional<QStringList>& TextEditor();
    std::optional<DesktopProgram> Program(const QString& identifier, const Identifier& record);
    bool WriteEntry(const QString& dataFolder, const QString& identifier, const Identifier& record);
    bool WritePackage(const QString& dataFolder) const;
    bool ApplyPackage(const QString& dataHome, IDesktopCommands& commands);
    bool ApplyEntries(const QString& dataHome, IDesktopCommands& commands);
    bool ApplyDefaults() const;

    QString m_programPath;
    TextEditorLookup m_textEditorLookup;
    std::optional<std::optional<QStringList>> m_textEditor; // asked once
    std::map<QString, Identifier> m_identifiers;
    bool m_writePackage = false;
};

} // namespace boxmoor
