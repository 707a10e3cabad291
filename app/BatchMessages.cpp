/*
 * Gives the batch run its two ways to speak: message boxes built from string-table texts, and
 * plain UTF-8 lines on stderr. ShowBatchMessage only adds the silent check to ShowErrorMessage,
 * while PrintLine makes no such check, so its callers must do so themselves.
 */
#include "app/BatchMessages.h"

#include "platform/BatchState.h"
#include "platform/MessageBox.h"

#include <cstdio>
#include <vector>

namespace boxmoor {

void ShowErrorMessage(res::StringId caption, res::StringId text, const QStringList& inserts) {
    const std::vector<MessageInsert> values(inserts.begin(), inserts.end());
    ShowMessageBox({}, FormatMessageText(LoadQString(text), values), LoadQString(caption),
                   MB_OK | MB_ICONERROR);
}

void ShowBatchMessage(res::StringId caption, res::StringId text, const QStringList& inserts) {
    if (!AppBatchState().Silent())
        ShowErrorMessage(caption, text, inserts);
}

void PrintLine(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace boxmoor
