// The document's calls of its services.
#include "document/DocumentServices.h"

#include "platform/BatchState.h"
#include "platform/MessageFormat.h"
#include "platform/QtText.h"
#include "platform/UiThread.h"

namespace boxmoor {

int DocumentServices::ShowMessageBox(const WindowRef& owner, const QString& text,
                                     const QString& caption, MessageBoxType type) const {
    return SendToUiThread([&] {
        return messageBoxes().Show(owner.IsNull() ? mainWindow() : owner, text, caption, type);
    });
}

int DocumentServices::MessageBoxFromIds(const WindowRef& owner, MessageBoxType type,
                                        res::StringId caption, res::StringId text,
                                        std::initializer_list<MessageInsert> inserts) const {
    return ShowMessageBox(owner, FormatMessageText(LoadQString(text), inserts),
                          LoadQString(caption), type);
}

HRESULT DocumentServices::RunProgressDialog(ProgressKind kind, ProgressWork work,
                                            ProgressCancel cancel, const WindowRef& parent) const {
    CProgressOperation operation(kind, std::move(work), std::move(cancel));
    progressRunner().Run(operation, kind, parent);
    return operation.Result();
}

int DocumentServices::AskReplaceQuestion(const QString& name, std::uint64_t archiveSize,
                                         std::uint64_t diskSize) const {
    if (batch().Silent())
        return IDYESTOALL;
    return SendToUiThread([&] { return replaceQuestion().Ask(name, archiveSize, diskSize); });
}

} // namespace boxmoor
