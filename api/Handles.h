#pragma once

#include "api/boxmoor.h"
#include "engine/IArchiveFile.h"
#include "engine/ReadOnlyArchive.h"

#include <memory>
#include <string>
#include <vector>

// The handles behind the header's opaque types. Each keeps the message of
// its last failure.

struct boxmoor_archive {
    // Shared with the streams made from it, which may outlive the handle.
    std::shared_ptr<boxmoor::ReadOnlyArchive> archive;
    std::vector<std::string> paths; // UTF-8, leading '\', one per entry
    std::string diskPath;
    std::string error;
};

struct boxmoor_stream {
    std::shared_ptr<const boxmoor::ReadOnlyArchive> archive;
    std::unique_ptr<boxmoor::EntryReader> reader;
    std::string path; // the archive path, for messages
    std::string error;
};

struct boxmoor_builder {
    // The builder's private folder: the bytes added from memory wait there,
    // and its saves build their CRC data file there.
    std::string spool;
    std::unique_ptr<boxmoor::IArchiveFile> archive;
    std::size_t spooled = 0;
    std::string error;
};

namespace boxmoor::api {

// result, with "what: reason" as the handle's message.
boxmoor_result Fail(std::string& error, boxmoor_result result, const std::string& what,
                    const std::string& reason);
// The result as it is, clearing the message on success.
boxmoor_result Succeed(std::string& error);

// UTF-8 to and from the engine's wide text.
std::u16string Wide(const char* utf8);
std::string Utf8(std::u16string_view wide);

} // namespace boxmoor::api
