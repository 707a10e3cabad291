#pragma once

#include "engine/Result.h"

#include <cstdint>
#include <memory>

class QWidget;

namespace boxmoor {

class CBoxmoorDoc;
class CProgressExDlg;
class CProgressContext;
class CProgressExDlgSink;
class CProgressOperation;
class IArchiveFile;

// The progress window of an extraction that the desktop runs after files
// were dragged out of the archive: the operation runs elsewhere and reports
// to the window through a sink; the window runs no loop of its own, and its
// Cancel asks the archive to stop. While it is open the program's other
// windows take no input, so the archive stays as it is under the
// extraction.
class AsyncExtractWindow {
public:
    explicit AsyncExtractWindow(QWidget& frame);
    ~AsyncExtractWindow();

    // E_POINTER without a document, E_FAIL without an archive, the failure
    // of subscribing to the archive's progress, else S_OK with the window up.
    HRESULT Begin(CBoxmoorDoc* document);
    // Closes the window and ends the subscription; nothing when none runs.
    void End();

    bool IsOpen() const { return m_window != nullptr; }
    // What the window shows while it is open; null otherwise.
    CProgressContext* Progress() const;
    CProgressExDlg* Window() const { return m_window.get(); }

private:
    QWidget& m_frame;
    IArchiveFile* m_archive = nullptr;
    std::unique_ptr<CProgressOperation> m_operation;
    std::unique_ptr<CProgressExDlg> m_window;
    std::unique_ptr<CProgressExDlgSink> m_sink;
    std::uint32_t m_cookie = 0;
};

} // namespace boxmoor
