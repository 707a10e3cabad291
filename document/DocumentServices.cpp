// The document's calls of its services.
#include "document/DocumentServices.h"

#include "platform/BatchState.h"

namespace boxmoor {

int DocumentServices::ShowMessageBox(const WindowRef& owner, const QString& text,
                                     const QString& caption, MessageBoxType type) const {
    return ShowMessageBoxThrough(messageBoxes(), owner.IsNull() ? mainWindow() : owner, text,
                                 caption, type);
}

int DocumentServices::MessageBoxFromIds(const WindowRef& owner, MessageBoxType type,
                                        res::StringId caption, res::StringId text,
                                        std::initializer_list<MessageInsert> inserts) const {
    return MessageBoxFromIdsThrough(messageBoxes(), owner.IsNull() ? mainWindow() : owner, type,
                                    caption, text, inserts);
}

HRESULT DocumentServices::RunProgressDialog(ProgressKind kind, ProgressWork work,
                                            ProgressCancel cancel, const WindowRef& parent) const {
    return RunProgressDialogOn(progressRunner(), kind, std::move(work), std::move(cancel), parent);
}

int DocumentServices::AskReplaceQuestion(const QString& name, std::uint64_t archiveSize,
                                         std::uint64_t diskSize) const {
    return AskReplaceQuestionThrough(replaceQuestion(), batch().Silent(), name, archiveSize,
                                     diskSize);
}

} // namespace boxmoor
