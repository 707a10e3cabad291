#include "platform/ReplaceQuestion.h"

#include "platform/BatchState.h"
#include "platform/MessageBox.h"
#include "platform/PlatformServices.h"
#include "platform/UiThread.h"

namespace boxmoor {

int ConsoleReplaceQuestion::Ask(const QString& name, std::uint64_t, std::uint64_t) {
    const QByteArray note =
        FormatMessageText(LoadQString(res::StringId::IDS_REPLACE_YES_TO_ALL), {name}).toUtf8();
    std::fwrite(note.constData(), 1, static_cast<std::size_t>(note.size()), m_out);
    std::fputc('\n', m_out);
    std::fflush(m_out);
    return IDYESTOALL;
}

int AskReplaceQuestion(const QString& name, std::uint64_t archiveSize, std::uint64_t diskSize) {
    if (AppBatchState().Silent())
        return IDYESTOALL;
    return SendToUiThread([&] { return ReplaceQuestion().Ask(name, archiveSize, diskSize); });
}

} // namespace boxmoor
