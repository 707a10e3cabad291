/*
 * Answers whether a file is replaced, by a fixed console reply or by the installed service on the
 * UI thread.
 */
#include "platform/ReplaceQuestion.h"

#include "platform/BatchState.h"
#include "platform/ConsoleUi.h"
#include "platform/MessageBox.h"
#include "platform/PlatformServices.h"
#include "platform/UiThread.h"

namespace boxmoor {

int ConsoleReplaceQuestion::Ask(const QString& name, std::uint64_t, std::uint64_t) {
    WriteToConsole(m_out,
                   FormatMessageText(LoadQString(res::StringId::IDS_REPLACE_YES_TO_ALL), {name}) +
                       u'\n');
    return IDYESTOALL;
}

int AskReplaceQuestion(const QString& name, std::uint64_t archiveSize, std::uint64_t diskSize) {
    // Checked first, so a silent run neither waits for the UI thread nor prints the console line.
    if (AppBatchState().Silent())
        return IDYESTOALL;
    return SendToUiThread([&] { return ReplaceQuestion().Ask(name, archiveSize, diskSize); });
}

} // namespace boxmoor
