#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

namespace boxmoor {

// The argument of a verb's command that stands for the file being opened.
inline constexpr QStringView kFileArgument = u"%1";
// The verb that is the entry's own Exec line; the others are its actions.
inline constexpr QStringView kOpenVerb = u"open";

// One verb of a program identifier. "open" is the desktop entry's own
// command; every other verb becomes one of its actions.
struct DesktopVerb {
    QString verb;        // "open", "edit"
    QString displayText; // "&Edit"; empty for none
    QStringList command; // program and arguments, kFileArgument for the file
};

// What the desktop learns about one program identifier: the desktop entry
// named after it, and the MIME type of its files.
struct DesktopProgram {
    QString identifier;     // "Hollowmere.Arch00.0"
    QString typeName;       // "VORN Archive"
    QString mimeType;       // "application/x-vorn-archive"
    QStringList extensions; // ".Arch00"
    std::vector<DesktopVerb> verbs;
};

// The desktop's name of a program identifier's MIME type, made from its type
// name: "VORN Archive Script" is application/x-vorn-archive-script.
QString MimeTypeForTypeName(const QString& typeName);

// The Exec value (escaped as a desktop entry string) that runs the command:
// every literal argument, the program too, in double quotes where it needs
// them, the file as the %f field. Nothing when an argument holds a control
// character, which no Exec line can carry safely.
std::optional<QString> DesktopExecValue(const QStringList& command);

// The theme icon of the program and its desktop entries.
inline constexpr QStringView kProgramIconName = u"boxmoor";

// The text of the program's desktop entry file. `applicationName` is what
// the desktop shows (the application title). Only an entry whose "open" runs
// the program on nothing but the file is a launcher in the menus; one that
// adds a switch would do nothing useful without a file. Nothing when a
// command cannot be written safely or there is no "open" verb.
std::optional<QString> DesktopEntryText(const DesktopProgram& program,
                                        const QString& applicationName);

// The shared-MIME-info package defining the types of all the programs.
QString MimePackageText(const std::vector<DesktopProgram>& programs);

} // namespace boxmoor
