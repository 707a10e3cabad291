#include "app/FileAssociations.h"

#include "platform/BatchState.h"
#include "platform/DesktopAssociations.h"
#include "platform/FileLauncher.h"
#include "platform/Settings.h"

#include <QCoreApplication>

namespace boxmoor {
namespace {

// Vendor, type word and version joined by dots: "Hollowmere.Arch00.0".
QString ProgId(const QString& typeWord) {
    constexpr int kVersion = 0;
    // The first arg() call fills the two text markers, the second puts the number in the third.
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
    // Opening a script passes it after -Config, so it is built as a batch run instead of being
    // opened as an archive.
    desktop.RegisterShellVerbWithSwitch(script, forced, file, QStringLiteral("-Config"),
                                        QStringLiteral("open"), {}, VerbProgram::ThisProgram);
    desktop.RegisterShellVerb(script, forced, file, QStringLiteral("edit"), QStringLiteral("&Edit"),
                              VerbProgram::TextEditor);
    desktop.RegisterExtension(script, QStringLiteral(".Arch00s"), forced);
}

bool CFileAssociations::RegisterFileAssociations(bool forced) {
    ProcessDesktopCommands commands;
    DesktopFileLauncher launcher(commands, &AppSettings());
    // A silent batch run looks for no text editor: the desktop's tools that
    // name it take about a fifth of a second, which a pipeline would pay on
    // every build. A later start adds the Edit action the entry then lacks.
    const bool findEditor = !AppBatchState().Silent();
    CDesktopAssociations desktop(QCoreApplication::applicationFilePath(),
                                 [&launcher, findEditor]() -> std::optional<QStringList> {
                                     if (!findEditor)
                                         return std::nullopt;
                                     return launcher.TextEditorCommand(kFileArgument.toString());
                                 });
    boxmoor::RegisterFileAssociations(desktop, forced);
    return desktop.Apply(commands);
}

} // namespace boxmoor
