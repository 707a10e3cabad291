/*
 * Implements the reading side of the C interface, plus the text and error helpers that the
 * building side uses too. A handle holds at most one open archive: opening fills it, closing
 * empties it, and the calls that look inside first test that something is open. A caller's path is
 * turned into an index by FindEntry, and that index serves both the engine's entry table and the
 * handle's own list of UTF-8 paths. Outcomes are left in the handle's message through Fail and
 * Succeed. A stream takes its own share of the archive and has its own message, so once opened it
 * no longer needs the handle.
 */
#include "api/Handles.h"
#include "engine/DiskDestination.h"
#include "engine/MessageKeeper.h"
#include "engine/SystemError.h"
#include "engine/TextCodec.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include <sys/stat.h>

using boxmoor::api::Fail;
using boxmoor::api::Succeed;

namespace boxmoor::api {

// Hands the result back so that a caller can report and leave in one return statement. The text is
// put together before error is assigned. With what "archive" and reason "no path given" the
// message becomes "archive: no path given".
boxmoor_result Fail(std::string& error, boxmoor_result result, const std::string& what,
                    const std::string& reason) {
    error = what + ": " + reason;
    return result;
}

boxmoor_result Succeed(std::string& error) {
    error.clear();
    return BOXMOOR_OK;
}

std::u16string Wide(const char* utf8) {
    return NativeToWide(utf8);
}

std::string Utf8(std::u16string_view wide) {
    return WideToNative(wide);
}

} // namespace boxmoor::api

namespace {

// The checks every call on an archive starts with: BOXMOOR_OK to go on.
boxmoor_result CheckOpen(boxmoor_archive* archive) {
    // Without a handle there is nowhere to keep a message, so the caller gets the code alone.
    if (!archive)
        return BOXMOOR_E_POINTER;
    // The pointer is empty in a new handle, after a close and after an open that the engine
    // refused.
    if (!archive->archive)
        return Fail(archive->error, BOXMOOR_E_UNEXPECTED, "archive", "no archive is open");
    return BOXMOOR_OK;
}

// The entry of an archive path, or a failure with the message.
boxmoor_result FindEntry(boxmoor_archive* archive, const char* path, std::size_t& index) {
    // On success index is set but the old message stays; the calling function clears it with
    // Succeed when its own work is done. On failure index is left alone and the message is already
    // in place, so callers just return the code.
    if (const boxmoor_result hr = CheckOpen(archive); hr != BOXMOOR_OK)
        return hr;
    if (!path)
        return Fail(archive->error, BOXMOOR_E_POINTER, archive->diskPath, "no path given");
    const std::optional<std::size_t> found = archive->archive->Find(boxmoor::api::Wide(path));
    if (!found)
        return Fail(archive->error, BOXMOOR_E_FAIL, archive->diskPath + ": " + path,
                    "the archive holds no such file");
    index = *found;
    return BOXMOOR_OK;
}

// The folder, made when missing (its parent must exist).
bool MakeFolder(const std::string& folder, std::string& reason) {
    struct stat info {};
    // stat follows symbolic links, so a link that leads to a folder passes as one. If stat fails
    // for whatever reason, mkdir is tried, and it is mkdir's errno that ends up in the message.
    if (::stat(folder.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return true;
        reason = "it is not a folder";
        return false;
    }
    // Makes one level only, with the mode narrowed by the process's umask.
    if (::mkdir(folder.c_str(), 0777) == 0)
        return true;
    reason = boxmoor::SystemErrorText(errno);
    return false;
}

} // namespace

extern "C" {

int boxmoor_api_version(void) {
    return BOXMOOR_API_VERSION;
}

boxmoor_archive* boxmoor_archive_new(void) {
    // The nothrow form gives NULL when memory is short, as no exception may leave a function
    // called from C.
    return new (std::nothrow) boxmoor_archive;
}

void boxmoor_archive_free(boxmoor_archive* archive) {
    // Deleting drops the handle's share of the archive; the archive object itself lives on while a
    // stream still holds one. Deleting NULL does nothing.
    delete archive;
}

boxmoor_result boxmoor_archive_open(boxmoor_archive* archive, const char* path) {
    if (!archive)
        return BOXMOOR_E_POINTER;
    // Closing comes first, so a null path or a refused file also ends with the previous archive
    // closed, and entry paths handed out earlier are no longer valid.
    static_cast<void>(boxmoor_archive_close(archive));
    if (!path)
        return Fail(archive->error, BOXMOOR_E_POINTER, "archive", "no path given");
    try {
        // The new archive and its path list are built in locals and moved into the handle
        // afterwards, so a file the engine refuses leaves the handle closed rather than half
        // filled.
        auto opened = std::make_shared<boxmoor::ReadOnlyArchive>();
        std::string reason;
        // Only negative codes are failures. The engine's code is passed on unchanged, with its
        // reason as the message.
        if (const boxmoor_result hr = opened->Open(boxmoor::api::Wide(path), reason); hr < 0)
            return Fail(archive->error, hr, path, reason);
        std::vector<std::string> paths;
        paths.reserve(opened->Entries().size());
        // Keeps paths[i] in step with Entries()[i], which the index checks and lookups below rely
        // on. The engine's path has no leading backslash and is in the archive's code page, so
        // dir\a.txt is kept as \dir\a.txt in UTF-8. Holding the strings in the handle lets
        // boxmoor_archive_entry give out plain pointers to them.
        for (const boxmoor::CatalogEntry& entry : opened->Entries())
            paths.push_back("\\" + boxmoor::api::Utf8(boxmoor::AnsiToWide(entry.Path())));
        archive->archive = std::move(opened);
        archive->paths = std::move(paths);
        archive->diskPath = path;
    } catch (const std::bad_alloc&) {
        return Fail(archive->error, BOXMOOR_E_OUTOFMEMORY, path, "out of memory");
    }
    return Succeed(archive->error);
}

boxmoor_result boxmoor_archive_close(boxmoor_archive* archive) {
    if (!archive)
        return BOXMOOR_E_POINTER;
    // Gives up this handle's share only; open streams keep reading. Closing a handle that has
    // nothing open succeeds as well.
    archive->archive.reset();
    archive->paths.clear();
    archive->diskPath.clear();
    return Succeed(archive->error);
}

const char* boxmoor_archive_error(const boxmoor_archive* archive) {
    return archive ? archive->error.c_str() : "";
}

boxmoor_result boxmoor_archive_info(const boxmoor_archive* archive, boxmoor_info* info) {
    // The call is const for the user but still has to record its message. Handles come from
    // boxmoor_archive_new as non-const objects, so writing through the cast is allowed.
    auto* self = const_cast<boxmoor_archive*>(archive);
    if (const boxmoor_result hr = CheckOpen(self); hr != BOXMOOR_OK)
        return hr;
    if (!info)
        return Fail(self->error, BOXMOOR_E_POINTER, self->diskPath, "no place for the answer");
    const boxmoor::format::ArchiveHeader& header = archive->archive->Header();
    // The comparison turns any non-zero header value into exactly 1, as the interface promises.
    info->retail = header.retail != 0;
    info->download = header.download != 0;
    info->crc = header.crc != 0;
    boxmoor::format::Put32(reinterpret_cast<std::byte*>(info->guid), header.guid.Data1);
    // The 16-bit parts are written low byte first whatever the machine's byte order: a Data2 of
    // 0x1234 gives 0x34 in guid[4] and 0x12 in guid[5]. boxmoor_builder_set_guid reads the same
    // layout back.
    info->guid[4] = static_cast<std::uint8_t>(header.guid.Data2);
    info->guid[5] = static_cast<std::uint8_t>(header.guid.Data2 >> 8);
    info->guid[6] = static_cast<std::uint8_t>(header.guid.Data3);
    info->guid[7] = static_cast<std::uint8_t>(header.guid.Data3 >> 8);
    std::memcpy(info->guid + 8, header.guid.Data4, 8);
    info->entry_count = archive->paths.size();
    return Succeed(self->error);
}

boxmoor_result boxmoor_archive_entry(const boxmoor_archive* archive, size_t index,
                                     boxmoor_entry* entry) {
    auto* self = const_cast<boxmoor_archive*>(archive);
    if (const boxmoor_result hr = CheckOpen(self); hr != BOXMOOR_OK)
        return hr;
    if (!entry)
        return Fail(self->error, BOXMOOR_E_POINTER, self->diskPath, "no place for the answer");
    // In an archive without entries every index is refused here, 0 included. The check also covers
    // Entries(), which has the same length as paths.
    if (index >= archive->paths.size())
        return Fail(self->error, BOXMOOR_E_INVALIDARG, self->diskPath,
                    "entry " + std::to_string(index) + " is past the last one");
    const boxmoor::CatalogEntry& record = archive->archive->Entries()[index];
    const boxmoor::CatalogCrcs::Listing crc = archive->archive->Crc(index);
    // Lends the handle's own string without copying it; closing, reopening or freeing the handle
    // ends its life.
    entry->path = archive->paths[index].c_str();
    entry->size = record.size;
    entry->stored_size = record.storedSize;
    entry->level = static_cast<int>(record.level);
    entry->has_crc = crc.listed;
    entry->crc = crc.crc;
    return Succeed(self->error);
}

boxmoor_result boxmoor_archive_find(boxmoor_archive* archive, const char* path, size_t* index) {
    std::size_t found = 0;
    // The path is looked up before the place for the answer is checked, so a missing file is
    // reported even when index is NULL.
    if (const boxmoor_result hr = FindEntry(archive, path, found); hr != BOXMOOR_OK)
        return hr;
    if (!index)
        return Fail(archive->error, BOXMOOR_E_POINTER, archive->diskPath,
                    "no place for the answer");
    *index = found;
    return Succeed(archive->error);
}

boxmoor_result boxmoor_archive_read(boxmoor_archive* archive, const char* path, void* buffer,
                                    size_t buffer_size, size_t* count) {
    std::size_t index = 0;
    if (const boxmoor_result hr = FindEntry(archive, path, index); hr != BOXMOOR_OK)
        return hr;
    const std::string what = archive->diskPath + ": " + path;
    // A null buffer of size 0 is let through, which lets a caller ask for the size first: for a
    // 10-byte file the call fails with BOXMOOR_E_OUTOFMEMORY and sets *count to 10.
    if (!buffer && buffer_size != 0)
        return Fail(archive->error, BOXMOOR_E_POINTER, what, "no buffer given");
    const std::uint64_t size = archive->archive->Entries()[index].size;
    // Past this test the size fits in buffer_size and so in a size_t, which makes the casts below
    // lossless. Where size_t is narrower than 64 bits, a larger size is reported as SIZE_MAX.
    if (size > buffer_size) {
        if (count)
            *count = size > SIZE_MAX ? SIZE_MAX : static_cast<std::size_t>(size);
        return Fail(archive->error, BOXMOOR_E_OUTOFMEMORY, what,
                    "the buffer holds " + std::to_string(buffer_size) + " bytes, the file has " +
                        std::to_string(size));
    }
    try {
        boxmoor::EntryReader reader(*archive->archive, index);
        auto* out = static_cast<std::byte*>(buffer);
        std::size_t done = 0;
        // One byte of room past the content lets the reader see a stream
        // that holds more, without writing beyond the buffer.
        std::byte probe[1];
        // Reads until the reader delivers nothing. For a size of 5 delivered as 3 and 2 bytes, the
        // third pass is full and reads into probe: 0 bytes there ends the loop, 1 byte means the
        // content is too long. An empty file goes straight to the probe, so a null buffer is never
        // written to. When the loop fails, the buffer may already hold some bytes and *count has
        // not been set.
        for (;;) {
            std::size_t got = 0;
            const bool full = done == static_cast<std::size_t>(size);
            if (boxmoor::FAILED(
                    full ? reader.Next(probe, 1, got)
                         : reader.Next(out + done, static_cast<std::size_t>(size) - done, got)))
                return Fail(archive->error, BOXMOOR_E_FAIL, what, reader.Reason());
            if (got == 0)
                break;
            if (full)
                return Fail(archive->error, BOXMOOR_E_FAIL, what, "it holds more than its size");
            done += got;
        }
        // The stream ended early. Without this test a short stream would pass as a whole file.
        if (done != size)
            return Fail(archive->error, BOXMOOR_E_FAIL, what, "it holds less than its size");
        if (count)
            *count = done;
    } catch (const std::bad_alloc&) {
        return Fail(archive->error, BOXMOOR_E_OUTOFMEMORY, what, "out of memory");
    }
    return Succeed(archive->error);
}

boxmoor_result boxmoor_stream_open(boxmoor_archive* archive, const char* path,
                                   boxmoor_stream** stream) {
    std::size_t index = 0;
    if (const boxmoor_result hr = FindEntry(archive, path, index); hr != BOXMOOR_OK)
        return hr;
    if (!stream)
        return Fail(archive->error, BOXMOOR_E_POINTER, archive->diskPath,
                    "no place for the stream");
    try {
        auto made = std::make_unique<boxmoor_stream>();
        // The share is taken before the reader is made, since the reader works on that archive. In
        // boxmoor_stream the reader is declared after the archive and is therefore destroyed
        // before it.
        made->archive = archive->archive;
        made->reader = std::make_unique<boxmoor::EntryReader>(*made->archive, index);
        // Copies the text for messages, so later failures can name the file after the archive
        // handle is closed or gone.
        made->path = archive->diskPath + ": " + path;
        *stream = made.release();
    } catch (const std::bad_alloc&) {
        return Fail(archive->error, BOXMOOR_E_OUTOFMEMORY, archive->diskPath, "out of memory");
    }
    return Succeed(archive->error);
}

boxmoor_result boxmoor_stream_read(boxmoor_stream* stream, void* buffer, size_t size,
                                   size_t* count) {
    if (!stream)
        return BOXMOOR_E_POINTER;
    if (!buffer || !count)
        return Fail(stream->error, BOXMOOR_E_POINTER, stream->path, "no buffer given");
    *count = 0;
    // A request for 0 bytes succeeds with *count 0 and never reaches the reader. To the caller it
    // looks the same as the end of the content.
    if (size == 0)
        return Succeed(stream->error);
    // The failure goes into the stream's own message, not the archive handle's, which another
    // thread may be using.
    if (boxmoor::FAILED(stream->reader->Next(static_cast<std::byte*>(buffer), size, *count)))
        return Fail(stream->error, BOXMOOR_E_FAIL, stream->path, stream->reader->Reason());
    return Succeed(stream->error);
}

const char* boxmoor_stream_error(const boxmoor_stream* stream) {
    return stream ? stream->error.c_str() : "";
}

void boxmoor_stream_free(boxmoor_stream* stream) {
    delete stream;
}

boxmoor_result boxmoor_archive_extract(boxmoor_archive* archive, const char* folder,
                                       const char* const* paths, size_t count,
                                       boxmoor_progress_fn progress, void* user) {
    if (const boxmoor_result hr = CheckOpen(archive); hr != BOXMOOR_OK)
        return hr;
    if (!folder)
        return Fail(archive->error, BOXMOOR_E_POINTER, archive->diskPath, "no folder given");
    try {
        std::vector<std::size_t> chosen;
        // All paths are resolved before anything is made on disk, so one unknown or null path
        // fails the call with no folder created. A path given twice is kept twice. When paths is
        // NULL, count is ignored.
        if (paths) {
            for (std::size_t i = 0; i < count; ++i) {
                std::size_t index = 0;
                if (const boxmoor_result hr = FindEntry(archive, paths[i], index); hr != BOXMOOR_OK)
                    return hr;
                chosen.push_back(index);
            }
        } else {
            for (std::size_t i = 0; i < archive->paths.size(); ++i)
                chosen.push_back(i);
        }
        std::vector<boxmoor::FolderExtraction> files;
        for (const std::size_t index : chosen) {
            std::u16string relative =
                boxmoor::AnsiToWide(archive->archive->Entries()[index].Path());
            // For the entry dir\a.txt the pair becomes \dir/a.txt as the archive path, where
            // either separator will do, and dir/a.txt as the place below the folder.
            std::replace(relative.begin(), relative.end(), u'\\', u'/');
            files.push_back({u"\\" + relative, relative});
        }
        std::string reason;
        if (!MakeFolder(folder, reason))
            return Fail(archive->error, BOXMOOR_E_INVALIDARG, folder, reason);
        boxmoor::CDiskDestination destination(folder);
        boxmoor::IArchiveFile& loaded = archive->archive->Loaded();
        boxmoor::MessageKeeper messages;
        std::uint32_t cookie = 0;
        // Collects the engine's messages during the extraction, so that a failure can be
        // explained. The keeper is a local object, hence the Unadvise right after the run.
        static_cast<void>(loaded.Advise(&messages, &cookie));
        static_cast<void>(loaded.ClearCancel());
        bool cancelled = false;
        const boxmoor::HRESULT hr =
            loaded.ExtractFilesToFolder(files, destination, [&](std::size_t i) {
                cancelled = progress && progress(user, i, files.size()) != 0;
                return !cancelled;
            });
        static_cast<void>(loaded.Unadvise(cookie));
        // Tested before the engine's result, so a stop the caller asked for is reported as
        // BOXMOOR_E_ABORT whatever code the engine gave.
        if (cancelled)
            return Fail(archive->error, BOXMOOR_E_ABORT, folder, "cancelled");
        if (boxmoor::FAILED(hr))
            return Fail(archive->error, hr, folder,
                        messages.LastMessage().empty()
                            ? std::string("a file could not be extracted")
                            : boxmoor::api::Utf8(messages.LastMessage()));
        // Reports the end, such as 3 of 3. The answer is ignored because nothing is left to
        // cancel. With an empty list this is the one call made, with 0 of 0.
        if (progress)
            static_cast<void>(progress(user, files.size(), files.size()));
    } catch (const std::bad_alloc&) {
        return Fail(archive->error, BOXMOOR_E_OUTOFMEMORY, folder, "out of memory");
    }
    return Succeed(archive->error);
}

} // extern "C"
