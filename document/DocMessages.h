#pragma once

#include "document/DocEvents.h"

#include <QString>

#include <cstdint>
#include <span>

namespace boxmoor {

class CBoxmoorDoc;
class CProgressContext;

// Messages the document sends to its views, and the one it posts to the frame.
// The numbers stay those of the window messages the views were designed for.
enum DocMessage : std::uint32_t {
    WM_DOC_FILEADDED = 0x801E,     // fileInfo
    WM_DOC_FOLDERADDED = 0x801F,   // path, no trailing backslash
    WM_DOC_FOLDERCHANGED = 0x8020, // path: the new current folder, trailing backslash
    WM_DOC_FILECHANGED = 0x8021,   // fileInfo: the file as it is now (its level changed)
    WM_DOC_FILERENAMED = 0x8022,   // path: old, secondPath: new
    WM_DOC_ITEMCOPIED = 0x8023,    // path: source, secondPath: the copy
    WM_DOC_FOLDERRENAMED = 0x8024, // path: old, secondPath: new; no trailing backslashes
    WM_DOC_FILEREMOVED = 0x8026,   // path
    WM_DOC_FOLDERREMOVED = 0x8027, // path, as the remover was given it
    WM_DOC_RELOAD = 0x8028,        // no payload
    WM_DOC_FILECUT = 0x8029,       // path
    WM_DOC_FILEUNCUT = 0x802A,     // path
    WM_DOC_FOLDERCUT = 0x802B,     // path, trailing backslash
    WM_DOC_FOLDERUNCUT = 0x802C,   // path, trailing backslash
    WM_DOC_MODIFIED = 0x8082,      // to the frame only, posted
};

// The payload of WM_DOC_FILEADDED.
struct DOCFILEINFO {
    QString path;                     // full archive path of the new file
    std::uint64_t compressedSize = 0; // stored size; 0 until the archive is saved
    std::uint64_t uncompressedSize = 0;
    std::int32_t compressionLevel = 0;
};

// One notification as a view receives it. Only the fields the message names
// are filled; receivers copy what they keep, the object lives for the call.
struct DocNotification {
    static DocNotification ForPath(DocMessage message, const QString& path) {
        DocNotification notification;
        notification.message = message;
        notification.path = path;
        return notification;
    }

    DocMessage message = WM_DOC_RELOAD;
    QString path;
    QString secondPath;
    DOCFILEINFO fileInfo;
};

// The message id an event had as a window message.
DocMessage MessageOf(const DocEvent& event);
DocEvent ToEvent(const DocNotification& notification);

// A view of the document (list view, tree view). Events arrive on the
// user-interface thread in batches, each in the order the document made the
// changes; a batch from a worker thread waits until every view has handled
// it.
class IDocView {
public:
    virtual ~IDocView() = default;
    virtual void OnDocumentEvents(std::span<const DocEvent> events) = 0;
    void OnDocumentNotify(const DocNotification& notification) {
        const DocEvent event = ToEvent(notification);
        OnDocumentEvents({&event, 1});
    }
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
