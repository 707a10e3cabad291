#pragma once

#include "engine/ArchiveNode.h"
#include "engine/CheckProblem.h"
#include "engine/DeflateBlocks.h"
#include "engine/Guid.h"
#include "engine/PosixFile.h"
#include "engine/ProgressBroadcaster.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

namespace boxmoor {

inline constexpr std::size_t kPieceSize = 65536;

// One 65,536-byte buffer.
struct WorkBuffer {
    std::unique_ptr<std::byte[]> bytes = std::make_unique<std::byte[]>(kPieceSize);
    std::byte* data() const { return bytes.get(); }
};

// The cancel request, shared with the archive's entry streams so that they
// can test it however long they live.
using CancelFlag = std::shared_ptr<std::atomic<bool>>;

// The archive file last loaded or saved.
struct OpenArchiveFile {
    PosixFile file;
    std::string path; // native
    std::uint64_t size = 0;
    void Close() {
        file.Close();
        path.clear();
        size = 0;
    }
};

// Everything CArchiveFile holds; the loader, the saver, the packers and the
// extraction work on it.
struct ArchiveState {
    CArchiveProgressBroadcaster progress;
    NodeRef<CArchiveFolderNode> root;
    CancelFlag cancel = std::make_shared<std::atomic<bool>>(false);
    OpenArchiveFile archive;
    WorkBuffer input, output, intermediate;

    bool retail = false;
    bool download = true;
    bool crc = true;
    GUID headerGuid;
    GUID givenGuid;
    bool guidGiven = false;
    bool writeCrcFile = true;
    bool modified = false;
    // Why the last load refused the file without a message.
    std::optional<CheckProblem> loadProblem;
    // Where saves build the CRC data file; empty: the process's folder
    // (EngineTempFolder).
    std::string tempFolder;
    // The cap on the worker threads of a save or an extraction; 0: one per core.
    unsigned workerThreads = 0;
    DeflateBlocks deflateBlocks;
    // Files whose data lies in the archive file and whose crcValue is that of
    // their content already (an update found them unchanged): copying them
    // needs no inflating for it.
    std::unordered_set<const CArchiveFileNode*> knownCrcs;

    bool Cancelled() const { return cancel->load(std::memory_order_relaxed); }
};

} // namespace boxmoor
