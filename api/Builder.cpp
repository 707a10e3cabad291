/*
 * Implements the building side of the C interface over the engine's archive object. Files are
 * registered under archive paths, and their content is read when the archive is saved; bytes given
 * from memory are first written to the builder's private folder so that they can be registered
 * like disk files. That folder therefore has to last as long as the builder, and freeing the
 * builder removes it. Saving runs the engine with a temporary listener that passes progress to the
 * caller, turns a stop request into a cancel and keeps the engine's last message for the error
 * text.
 */
#include "api/Handles.h"
#include "engine/MessageKeeper.h"
#include "engine/PosixFile.h"
#include "engine/SystemError.h"
#include "engine/TextCodec.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>

#include <sys/stat.h>

using boxmoor::api::Fail;
using boxmoor::api::Succeed;

namespace {

bool Flag(int on) {
    return on != 0;
}

// The progress callback on the save's main bar, which only moves forward
// (the CRC data file's phase starts its bar again); a request to stop
// becomes the archive's cancel, which the save tests between pieces.
class SaveProgress final : public boxmoor::MessageKeeper {
public:
    // Holds a reference to the archive, which has to outlive this object.
    SaveProgress(boxmoor::IArchiveFile& archive, boxmoor_progress_fn progress, void* user)
        : m_archive(archive), m_progress(progress), m_user(user) {}
    // Positions 0, 50, 100, then 0 and 40 from a later phase reach the caller as 0, 50 and 100.
    // After a stop request the callback is not called again. The return value stays S_OK even
    // then, as the stop travels through SetCancel.
    boxmoor::HRESULT SetPos(std::int32_t pos) override {
        if (!m_progress || m_cancelled || pos <= m_done)
            return boxmoor::S_OK;
        m_done = pos;
        if (m_progress(m_user, static_cast<std::uint64_t>(pos), 100) != 0) {
            m_cancelled = true;
            m_archive.SetCancel(true);
        }
        return boxmoor::S_OK;
    }
    bool Cancelled() const { return m_cancelled; }

private:
    boxmoor::IArchiveFile& m_archive;
    boxmoor_progress_fn m_progress;
    void* m_user;
    bool m_cancelled = false;
    // Starts below 0 so that a first position of 0 is reported. As a reported position must be
    // greater than this, it is never negative and the cast to unsigned keeps its value.
    std::int32_t m_done = -1;
};

// The checks of an added file: its path must be free and its level known.
boxmoor_result CheckAddition(boxmoor_builder* builder, const char* archivePath, int level) {
    // The order matters: the path must be known to be non-null before it is used in the messages
    // and in the lookup. On success the old message stays until the calling function ends with its
    // own result.
    if (!builder)
        return BOXMOOR_E_POINTER;
    if (!archivePath)
        return Fail(builder->error, BOXMOOR_E_POINTER, "archive", "no archive path given");
    if (level < 0 || level > 9)
        return Fail(builder->error, BOXMOOR_E_INVALIDARG, archivePath,
                    "the level " + std::to_string(level) + " is not one from 0 to 9");
    if (builder->archive->FileExists(boxmoor::api::Wide(archivePath)))
        return Fail(builder->error, BOXMOOR_E_INVALIDARG, archivePath,
                    "the archive holds a file of that path already");
    return BOXMOOR_OK;
}

boxmoor_result AddDiskFile(boxmoor_builder* builder, const char* archivePath,
                           const std::string& diskPath, int level) {
    const std::u16string path = boxmoor::api::Wide(archivePath);
    // Registers the file by name, so it must still be there at the save. A refusal comes back with
    // the engine's own code.
    const boxmoor::HRESULT added =
        builder->archive->AddFile(path, boxmoor::NativeToWide(diskPath), level, nullptr);
    if (boxmoor::FAILED(added))
        return Fail(builder->error, added, archivePath,
                    "the archive cannot hold this path (a name outside its code page, an empty "
                    "name, . or ..)");
    return Succeed(builder->error);
}

// The last name of an archive path.
std::string NameOf(const std::string& archivePath) {
    // \dir\a.txt gives a.txt, a path without a separator is returned whole, and a path ending in
    // one gives an empty name.
    const std::size_t cut = archivePath.find_last_of("\\/");
    return cut == std::string::npos ? archivePath : archivePath.substr(cut + 1);
}

// A folder only this process may enter, under $TMPDIR.
std::string MakePrivateFolder() {
    // An empty TMPDIR counts as unset and falls back to /tmp.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/boxmoor-XXXXXX";
    // mkdtemp replaces the X characters inside pattern itself and makes the folder with mode 0700,
    // so pattern holds the real name afterwards. An empty string tells the caller that it failed.
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

} // namespace

extern "C" {

boxmoor_builder* boxmoor_builder_new(void) {
    try {
        auto builder = std::make_unique<boxmoor_builder>();
        // The folder has to exist first, because the engine's archive is created with its path.
        builder->spool = MakePrivateFolder();
        if (builder->spool.empty())
            return nullptr;
        builder->archive = boxmoor::CreateArchiveFile(builder->spool);
        return builder.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void boxmoor_builder_free(boxmoor_builder* builder) {
    if (!builder)
        return;
    // The archive is let go before its folder is deleted. The error_code form of remove_all
    // reports a failed removal there instead of throwing, and freeing goes on regardless.
    builder->archive.reset();
    std::error_code ignored;
    std::filesystem::remove_all(builder->spool, ignored);
    delete builder;
}

const char* boxmoor_builder_error(const boxmoor_builder* builder) {
    return builder ? builder->error.c_str() : "";
}

boxmoor_result boxmoor_builder_set_flags(boxmoor_builder* builder, int retail, int download,
                                         int crc) {
    if (!builder)
        return BOXMOOR_E_POINTER;
    builder->archive->SetRetail(Flag(retail));
    builder->archive->SetDownload(Flag(download));
    builder->archive->SetCrc(Flag(crc));
    return Succeed(builder->error);
}

boxmoor_result boxmoor_builder_set_guid(boxmoor_builder* builder, const uint8_t guid[16]) {
    if (!builder)
        return BOXMOOR_E_POINTER;
    if (!guid)
        return Fail(builder->error, BOXMOOR_E_POINTER, "archive", "no GUID given");
    boxmoor::GUID value;
    value.Data1 = boxmoor::format::Get32(reinterpret_cast<const std::byte*>(guid));
    // Low byte first, whatever the machine's byte order: 0x34 and 0x12 give 0x1234. The shift
    // binds tighter than the |, so no parentheses are needed.
    value.Data2 = static_cast<std::uint16_t>(guid[4] | guid[5] << 8);
    value.Data3 = static_cast<std::uint16_t>(guid[6] | guid[7] << 8);
    std::memcpy(value.Data4, guid + 8, 8);
    builder->archive->SetGuid(value);
    return Succeed(builder->error);
}

boxmoor_result boxmoor_builder_set_crc_file(boxmoor_builder* builder, int write) {
    if (!builder)
        return BOXMOOR_E_POINTER;
    builder->archive->SetWriteCrcFile(Flag(write));
    return Succeed(builder->error);
}

boxmoor_result boxmoor_builder_add_file(boxmoor_builder* builder, const char* archive_path,
                                        const char* disk_path, int level) {
    if (const boxmoor_result hr = CheckAddition(builder, archive_path, level); hr != BOXMOOR_OK)
        return hr;
    if (!disk_path)
        return Fail(builder->error, BOXMOOR_E_POINTER, archive_path, "no disk file given");
    try {
        // Opens the file just to find out now, rather than at the save, that it cannot be read.
        // Its content is not kept, so changes made before the save end up in the archive.
        if (!boxmoor::PosixFile::OpenForRead(disk_path).IsOpen())
            return Fail(builder->error, BOXMOOR_E_INVALIDARG, disk_path,
                        boxmoor::UnreadableReason(disk_path));
        return AddDiskFile(builder, archive_path, disk_path, level);
    } catch (const std::bad_alloc&) {
        return Fail(builder->error, BOXMOOR_E_OUTOFMEMORY, archive_path, "out of memory");
    }
}

boxmoor_result boxmoor_builder_add_buffer(boxmoor_builder* builder, const char* archive_path,
                                          const void* data, size_t size, int level) {
    if (const boxmoor_result hr = CheckAddition(builder, archive_path, level); hr != BOXMOOR_OK)
        return hr;
    // Null data with size 0 is accepted and adds an empty file.
    if (!data && size != 0)
        return Fail(builder->error, BOXMOOR_E_POINTER, archive_path, "no data given");
    try {
        // The bytes wait in a file of the entry's own name, since a file's
        // CRC takes in the name of the file it is read from.
        const std::string folder = builder->spool + "/" + std::to_string(builder->spooled++);
        const std::string name = NameOf(archive_path);
        if (::mkdir(folder.c_str(), 0700) != 0)
            return Fail(builder->error, BOXMOOR_E_FAIL, folder, boxmoor::SystemErrorText(errno));
        // A path ending in a separator has no last name; the underscore still gives the file a
        // name, and AddDiskFile then passes the path to the engine to judge.
        const std::string spooled = folder + "/" + (name.empty() ? "_" : name);
        boxmoor::PosixFile file = boxmoor::PosixFile::Create(spooled);
        if (!file.IsOpen() || !file.WriteAll(data, size))
            return Fail(builder->error, BOXMOOR_E_FAIL, spooled, boxmoor::SystemErrorText(errno));
        return AddDiskFile(builder, archive_path, spooled, level);
    } catch (const std::bad_alloc&) {
        return Fail(builder->error, BOXMOOR_E_OUTOFMEMORY, archive_path, "out of memory");
    }
}

boxmoor_result boxmoor_builder_save(boxmoor_builder* builder, const char* path,
                                    boxmoor_progress_fn progress, void* user) {
    if (!builder)
        return BOXMOOR_E_POINTER;
    if (!path)
        return Fail(builder->error, BOXMOOR_E_POINTER, "archive", "no path given");
    try {
        // The listener lives in this block only, so it is registered just before the save and
        // removed right after it.
        SaveProgress sink(*builder->archive, progress, user);
        std::uint32_t cookie = 0;
        static_cast<void>(builder->archive->Advise(&sink, &cookie));
        const boxmoor::HRESULT saved = builder->archive->Save(boxmoor::api::Wide(path));
        static_cast<void>(builder->archive->Unadvise(cookie));
        // A cancel left set would carry over into the next save of this builder.
        builder->archive->ClearCancel();
        // Both conditions are needed: a stop request that comes too late, for instance at position
        // 100, may find the archive written, and then the call reports success.
        if (sink.Cancelled() && boxmoor::FAILED(saved))
            return Fail(builder->error, BOXMOOR_E_ABORT, path, "cancelled");
        if (boxmoor::FAILED(saved)) {
            std::string reason = boxmoor::api::Utf8(sink.LastMessage());
            // Used when the engine left no message; the text is then chosen by its result code,
            // while the code itself is returned unchanged.
            if (reason.empty())
                reason = saved == boxmoor::E_INVALIDARG ? "it is a folder, or it cannot be opened"
                         : saved == boxmoor::E_OUTOFMEMORY ? "writing it failed"
                                                           : "it cannot be written";
            return Fail(builder->error, saved, path, reason);
        }
    } catch (const std::bad_alloc&) {
        return Fail(builder->error, BOXMOOR_E_OUTOFMEMORY, path, "out of memory");
    }
    return Succeed(builder->error);
}

} // extern "C"
