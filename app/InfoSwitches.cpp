/*
 * Looks for a help or version switch among the arguments and gives back the text to print, or
 * nullopt so that the caller goes on with the run.
 */
#include "app/InfoSwitches.h"

#include "app/VersionInfo.h"
#include "platform/MessageBox.h"

namespace boxmoor {

std::optional<QString> InfoSwitchText(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        if (argument == u"-h" || argument == u"--help")
            return LoadQString(res::StringId::IDS_USAGE);
        if (argument == u"--version") {
            const VersionStrings version = ReadProgramVersion();
            return version.productName + u'\n' + FormatVersionLine(version) + u'\n';
        }
    }
    return std::nullopt;
}

} // namespace boxmoor
