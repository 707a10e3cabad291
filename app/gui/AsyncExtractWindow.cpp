/*
 * Shows the progress of an extraction that is carried out elsewhere. Begin makes the operation,
 * window and sink as locals and moves them into the members only after the archive has accepted
 * the sink, so a set m_window means that the whole group is in place; End relies on that to take
 * it down again. The archive is kept as a plain pointer and must stay alive until End.
 */
#include "app/gui/AsyncExtractWindow.h"

#include "document/BoxmoorDoc.h"
#include "engine/IArchiveFile.h"
#include "platform/QtText.h"
#include "progress/ProgressOperation.h"
#include "progress/ProgressSinks.h"
#include "progress/gui/ProgressDlg.h"
#include "resources/Strings.h"

#include <QWidget>

namespace boxmoor {

AsyncExtractWindow::AsyncExtractWindow(QWidget& frame) : m_frame(frame) {}

AsyncExtractWindow::~AsyncExtractWindow() {
    End();
}

HRESULT AsyncExtractWindow::Begin(CBoxmoorDoc* document) {
    if (!document)
        return E_POINTER;
    IArchiveFile* archive = document->GetArchive();
    if (!archive)
        return E_FAIL;
    // Ends an earlier run first: the moves below would otherwise destroy a sink to which the
    // archive is still subscribed.
    End();
    // Drops a cancel request that an earlier window's Cancel may have left.
    archive->ClearCancel();

    auto operation = std::make_unique<CProgressOperation>(ProgressKind::TwoBars, ProgressWork(),
                                                          [archive] { archive->SetCancel(true); });
    auto window = std::make_unique<CProgressExDlg>(WindowRef::FromWidget(&m_frame));
    auto sink = std::make_unique<CProgressExDlgSink>(&operation->Context());
    std::uint32_t cookie = 0;
    if (const HRESULT advised = archive->Advise(sink.get(), &cookie); FAILED(advised))
        return advised;

    window->OpenModeless(*operation, Qt::ApplicationModal);
    operation->Context().SetTitle(LoadQString(res::StringId::IDS_DOC_EXTRACT_TITLE));

    m_archive = archive;
    m_operation = std::move(operation);
    m_window = std::move(window);
    m_sink = std::move(sink);
    m_cookie = cookie;
    return S_OK;
}

CProgressContext* AsyncExtractWindow::Progress() const {
    return m_operation ? &m_operation->Context() : nullptr;
}

void AsyncExtractWindow::End() {
    if (!m_window)
        return;
    m_window->CloseModeless();
    // The cookie is our own from Begin, so the archive knows it.
    static_cast<void>(m_archive->Unadvise(m_cookie));
    // The sink goes only after Unadvise, and before the operation whose context it points to.
    m_sink.reset();
    m_window.reset();
    m_operation.reset();
    m_archive = nullptr;
    m_cookie = 0;
}

} // namespace boxmoor
