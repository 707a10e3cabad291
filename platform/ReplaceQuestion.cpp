/*
 * Gets the answer to a replace question back to the calling thread. A silent run is answered on
 * the spot; otherwise the question runs on the UI thread.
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

int AskReplaceQuestionThrough(IReplaceQuestion& question, bool silent, const QString& name,
                              std::uint64_t archiveSize, std::uint64_t diskSize) {
    if (silent)
        return IDYESTOALL;
    // The lambda can capture by reference because the sent call returns only after it has run,
    // while the caller's arguments still exist.
    return SendToUiThread([&] { return question.Ask(name, archiveSize, diskSize); });
}

int AskReplaceQuestion(const QString& name, std::uint64_t archiveSize, std::uint64_t diskSize) {
    return AskReplaceQuestionThrough(ReplaceQuestion(), AppBatchState().Silent(), name, archiveSize,
                                     diskSize);
}

} // namespace boxmoor
