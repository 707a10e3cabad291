#include "app/FileAssociations.h"

#include "platform/DesktopAssociations.h"
#include "platform/FileLauncher.h"
#include "platform/Settings.h"

#include <QCoreApplication>

namespace boxmoor {
namespace {

// Vendor, type word and version joined by dots: "Hollowmere.Arch00.0".
QString ProgId(const QString& typeWord) {
    constexpr int kVersion = 0;
    return QStringLiteral("%1.%2.%3").arg(QStringLiteral("Hollowmere"), typeWord).arg(kVersion);
}

} // namespace

void RegisterFileAssociations(CDesktopAssociations& desktop, bool forced) {
    const QString file = kFileArgument.toString();

    const QString archive = ProgId(QStringLiteral("Arch00"));
    desktop.RegisterProgId(archive, QStringLiteral("VORN Archive"), forced);
    desktop.RegisterShellVerb(archive, forced, file, QStringLiteral("open"), {},
                              VerbProgram::ThisProgram);
    desktop.RegisterExtension(archive, QStringLiteral(".Arch00"), forced);

    const QString script = ProgId(QStringLiteral("Arch00s"));
    desktop.RegisterProgId(script, QStringLiteral("VORN Archive Script"), forced);
    desktop.RegisterShellVerbWithSwitch(script, forced, file, QStringLiteral("-Config"),
                                        QStringLiteral("open"), {}, VerbProgram::ThisProgram);
    desktop.RegisterShellVerb(script, forced, file, QStringLiteral("edit"), QStringLiteral("&Edit"),
                              VerbProgram::TextEditor);
    desktop.RegisterExtension(script, QStringLiteral(".Arch00s"), forced);
}

bool CFileAssociations::RegisterFileAssociations(bool forced) {
    ProcessDesktopCommands commands;
    DesktopFileLauncher launcher(commands, &AppSettings());
    CDesktopAssociations desktop(QCoreApplication::applicationFilePath(), [&launcher] {
        return launcher.TextEditorCommand(kFileArgument.toString());
    });
    boxmoor::RegisterFileAssociations(desktop, forced);
    return desktop.Apply(commands);
}

} // namespace boxmoor
