#pragma once

#include "engine/Result.h"
#include "platform/FileLauncher.h"
#include "platform/FolderBrowser.h"
#include "platform/MessageBox.h"
#include "platform/ProgressRunner.h"
#include "platform/ReplaceQuestion.h"
#include "platform/WindowRef.h"
#include "progress/ProgressOperation.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>

namespace boxmoor {

class BatchState;
class SettingsStore;

// What the document talks to the user through and what it reads of its run,
// handed in at construction: the application builds it for the console or
// the window, tests build their own. Each service is asked for at the moment
// of its use, since a run may change them (a silent run's boxes and progress
// go to the console).
struct DocumentServices {
    std::function<IMessageBoxService&()> messageBoxes;
    std::function<IProgressRunner&()> progressRunner;
    std::function<IReplaceQuestion&()> replaceQuestion;
    std::function<IFolderBrowser&()> folderBrowser;
    std::function<IFileLauncher&()> fileLauncher;
    // Silent, the result code a load that fails stores, the caller's window.
    std::function<BatchState&()> batch;
    std::function<SettingsStore&()> settings;
    // The owner of a box or a folder browser given none; may be null.
    std::function<WindowRef()> mainWindow;
    // The private temporary folder, made on first use; empty when it cannot be made.
    std::function<QString()> tempFolder;

    // From any thread: a call from a worker runs on the UI thread while the
    // worker waits. A null owner means the main window. Returns the button
    // pressed.
    int ShowMessageBox(const WindowRef& owner, const QString& text, const QString& caption,
                       MessageBoxType type) const;
    // Caption and text from the string table, the text's inserts filled in.
    int MessageBoxFromIds(const WindowRef& owner, MessageBoxType type, res::StringId caption,
                          res::StringId text,
                          std::initializer_list<MessageInsert> inserts = {}) const;
    // The work behind the progress window, modally, owned by parent when
    // given: the work's result, or E_ABORT after Cancel.
    [[nodiscard]] HRESULT RunProgressDialog(ProgressKind kind, ProgressWork work,
                                            ProgressCancel cancel, const WindowRef& parent) const;
    // From any thread. A silent run never blocks: Yes to All, and nobody is asked.
    int AskReplaceQuestion(const QString& name, std::uint64_t archiveSize,
                           std::uint64_t diskSize) const;
};

} // namespace boxmoor
