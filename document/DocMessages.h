#pragma once

#include "document/DocEvents.h"

#include <cstdint>
#include <span>

namespace boxmoor {

class CBoxmoorDoc;
class CProgressContext;

// The ids of the document's events as window messages (see DocEvents.h), and
// the one it posts to the frame.
enum DocMessage : std::uint32_t {
    WM_DOC_FILEADDED = 0x801E,
    WM_DOC_FOLDERADDED = 0x801F,
    WM_DOC_FOLDERCHANGED = 0x8020,
    WM_DOC_FILECHANGED = 0x8021, // a file's level changed
    WM_DOC_FILERENAMED = 0x8022,
    WM_DOC_ITEMCOPIED = 0x8023,
    WM_DOC_FOLDERRENAMED = 0x8024,
    WM_DOC_FILEREMOVED = 0x8026,
    WM_DOC_FOLDERREMOVED = 0x8027,
    WM_DOC_RELOAD = 0x8028,
    WM_DOC_FILECUT = 0x8029,
    WM_DOC_FILEUNCUT = 0x802A,
    WM_DOC_FOLDERCUT = 0x802B,
    WM_DOC_FOLDERUNCUT = 0x802C,
    WM_DOC_MODIFIED = 0x8082, // to the frame only, posted
};

// The message id an event had as a window message, for logs and tests.
DocMessage MessageOf(const DocEvent& event);

// A view of the document (list view, tree view). Events arrive on the
// user-interface thread in batches, each in the order the document made the
// changes; a batch from a worker thread waits until every view has handled
// it.
class IDocView {
public:
    virtual ~IDocView() = default;
    virtual void OnDocumentEvents(std::span<const DocEvent> events) = 0;
    // The framework's update request; the document only ever sends hint 3
    // (idle: rewrite the status texts).
    virtual void OnUpdate(IDocView* sender, int hint) = 0;
};

// The main frame's side, told by posted (queued) calls: whenever the
// modified flag is set or cleared, so that it refreshes its title; and when
// a receiver starts and ends taking archive items in the background, so
// that it shows the progress of the extraction meanwhile (effect: the drop
// effect the receiver performed, a move for items that were cut); and when
// the edit history is cleared.
class IDocFrame {
public:
    virtual ~IDocFrame() = default;
    virtual void OnDocumentModified(CBoxmoorDoc& document) = 0;
    virtual void OnAsyncExtractBegin(CBoxmoorDoc&) {}
    virtual void OnAsyncExtractEnd(CBoxmoorDoc&, std::uint32_t /*effect*/) {}
    // Between the two: the progress of the "Extract" window, whose Cancel
    // asks the archive to stop; null when no window is open.
    virtual CProgressContext* AsyncExtractProgress() { return nullptr; }
    // Save, New or Open has emptied a history that held steps.
    virtual void OnHistoryCleared(CBoxmoorDoc&) {}
};

inline constexpr int kIdleUpdateHint = 3;

} // namespace boxmoor
