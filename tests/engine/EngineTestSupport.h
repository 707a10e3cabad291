/*
 * Helpers the engine tests share: byte and file utilities, a progress sink that records what it is
 * told, a simulated full disk, a fixture and an archive reader. EngineTest gives each test a new
 * folder and a new archive object; tests feed the archive through AddDisk and get contents back
 * through Extract. ParsedArchive reads a saved file's tables without the engine, so a test can
 * find a record, alter its bytes and write the file back with WriteAll. Helpers that return a
 * value check with EXPECT, since gtest's ASSERT macros work only in functions returning void.
 */
#pragma once

#include "engine/CrcDataFile.h"
#include "engine/IArchiveFile.h"
#include "engine/TextCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

namespace boxmoor::test {

using Bytes = std::vector<std::uint8_t>;

inline std::u16string W(const std::string& text) {
    return NativeToWide(text);
}

// One file into relative below the destination, as a list of one.
inline HRESULT ExtractOne(IArchiveFile& archive, std::u16string_view filePath,
                          CDiskDestination& destination, std::u16string_view relative) {
    // The list handed to the archive is a pointer to this local and a count of one, so the entry
    // has to live until the call returns.
    const FolderExtraction one{std::u16string(filePath), std::u16string(relative)};
    return archive.ExtractFilesToFolder({&one, 1}, destination, {});
}

// A file that cannot be opened gives an empty result, just like an empty file; a test that must
// tell them apart has to ask whether the file exists.
inline Bytes ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The id of a process that has ended: what it left behind is nobody's.
inline pid_t GoneProcessId() {
    // The child leaves through _exit, which skips the exit handlers and the stdio buffers it
    // inherited from the test process.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    EXPECT_GT(child, 0);
    // Until waitpid collects the child, a zombie keeps the id in use and the process would still
    // seem to exist.
    EXPECT_EQ(::waitpid(child, nullptr, 0), child);
    return child;
}

// Counts files and folders directly inside, without descending. The iterator leaves out "." and
// "..", so an empty folder gives 0; a missing one throws.
inline std::size_t EntriesIn(const std::filesystem::path& folder) {
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++entries;
    return entries;
}

// Creates missing parent folders and replaces an existing file. The stream closes on return, so
// the file can be read straight afterwards.
inline void WriteAll(const std::filesystem::path& path, const Bytes& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Bytes that compress somewhat but not to nothing.
inline Bytes Pattern(std::size_t size, std::uint32_t seed = 1) {
    Bytes bytes(size);
    std::uint32_t x = seed;
    for (std::size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        // Every seventh byte is the top byte of the generator; the others are letters that change
        // every 13 positions, so bytes 1 to 6 and 8 to 12 are 'a' and byte 13 is 'b'. The same
        // size and seed give the same bytes, which lets a test rebuild the content it expects.
        bytes[i] = static_cast<std::uint8_t>((i % 7 == 0) ? (x >> 24) : ('a' + (i / 13) % 26));
    }
    return bytes;
}

// One zlib stream of content at level, as zlib's own compress makes it.
inline Bytes ZlibOf(const Bytes& content, int level) {
    // Goes in as the room available in out, which compressBound makes large enough for the worst
    // case, and comes back as the length really used; hence the resize at the end.
    uLongf size = compressBound(static_cast<uLong>(content.size()));
    Bytes out(size);
    EXPECT_EQ(
        compress2(out.data(), &size, content.data(), static_cast<uLong>(content.size()), level),
        Z_OK);
    out.resize(size);
    return out;
}

// Lowest byte first: 78 56 34 12 reads as 0x12345678. Each byte is widened to unsigned 32 bits
// before its shift, so the top one cannot land in a sign bit. The caller keeps at + 3 inside b;
// the index is not checked.
inline std::uint32_t Le32(const Bytes& b, std::size_t at) {
    return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
           std::uint32_t{b[at + 3]} << 24;
}
inline std::uint64_t Le64(const Bytes& b, std::size_t at) {
    return std::uint64_t{Le32(b, at)} | std::uint64_t{Le32(b, at + 4)} << 32;
}
// The reverse of Le32. It overwrites four existing bytes and does not grow b.
inline void Set32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void Set64(Bytes& b, std::size_t at, std::uint64_t v) {
    Set32(b, at, static_cast<std::uint32_t>(v));
    Set32(b, at + 4, static_cast<std::uint32_t>(v >> 32));
}

// One report a sink received, as text: "SetStatus Saving files...".
class RecordingSink : public IArchiveProgressSink {
public:
    std::vector<std::string> calls;
    // Runs inside the report, after the text has been added to calls, so a test can act at an
    // exact moment, such as cancelling when decompression is announced. Left empty, nothing runs.
    std::function<void(const std::string&)> onCall;

    HRESULT SetTitle(std::u16string_view t) override { return Add("SetTitle " + N(t)); }
    HRESULT SetStatus(std::u16string_view t) override { return Add("SetStatus " + N(t)); }
    HRESULT SetSubStatus(std::u16string_view t) override { return Add("SetSubStatus " + N(t)); }
    HRESULT SetRange(std::int32_t l, std::int32_t h) override {
        return Add("SetRange " + S(l) + " " + S(h));
    }
    HRESULT SetPos(std::int32_t p) override { return Add("SetPos " + S(p)); }
    HRESULT SetSubRange(std::int32_t l, std::int32_t h) override {
        return Add("SetSubRange " + S(l) + " " + S(h));
    }
    HRESULT SetSubPos(std::int32_t p) override { return Add("SetSubPos " + S(p)); }
    HRESULT ShowMessage(std::u16string_view text, std::u16string_view caption, std::uint32_t type,
                        std::int32_t*) override {
        // The caption is put before the text, the reverse of the parameters, so that SawMessage
        // can match it as a prefix. The answer pointer is left unwritten.
        return Add("ShowMessage " + N(caption) + " | " + N(text) + " | " +
                   S(static_cast<std::int32_t>(type)));
    }

    // Calls with runs of SetSubPos cut to their first and last value: the
    // values between are time-throttled.
    std::vector<std::string> Collapsed() const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            // rfind with position 0 can match only at the start, which makes it a prefix test.
            const bool sub = calls[i].rfind("SetSubPos ", 0) == 0;
            const bool prevSub = i > 0 && calls[i - 1].rfind("SetSubPos ", 0) == 0;
            const bool nextSub = i + 1 < calls.size() && calls[i + 1].rfind("SetSubPos ", 0) == 0;
            // A value goes only when it has a SetSubPos on both sides: 0, 10, 20, 100 becomes 0,
            // 100, while a run of one or two stays whole. Neighbours are looked up in calls, not
            // in out, so dropped values still count as neighbours.
            if (sub && prevSub && nextSub)
                continue;
            out.push_back(calls[i]);
        }
        return out;
    }
    // A message box with the caption whose text holds every part.
    bool SawMessage(const std::string& caption, const std::vector<std::string>& parts) const {
        for (const std::string& call : calls) {
            // The " |" ends the caption, so looking for "Save" does not match a box titled "Save
            // as".
            if (call.rfind("ShowMessage " + caption + " |", 0) != 0)
                continue;
            // The parts may stand in any order and are searched in the whole recorded line,
            // caption and type number included. An empty list matches on the caption alone.
            if (std::all_of(parts.begin(), parts.end(), [&call](const std::string& part) {
                    return call.find(part) != std::string::npos;
                }))
                return true;
        }
        return false;
    }
    bool Saw(const std::string& call) const {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

private:
    static std::string N(std::u16string_view t) { return WideToNative(t); }
    static std::string S(std::int32_t v) { return std::to_string(v); }
    // The text belongs to the reporting method, not to calls, so it stays valid when the callback
    // causes further reports and the vector grows.
    HRESULT Add(const std::string& call) {
        calls.push_back(call);
        if (onCall)
            onCall(call);
        return S_OK;
    }
};

// While it lives, writes that would make a file larger than the limit fail
// (EFBIG) instead of raising SIGXFSZ: a disk that is full.
class FileSizeLimit {
public:
    // The limit holds for every file the process writes, so the object should live only around the
    // call under test. The signal is ignored before the limit drops, so no write can meet the
    // limit with the signal still active.
    explicit FileSizeLimit(rlim_t bytes) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, &m_signal);
        ::getrlimit(RLIMIT_FSIZE, &m_limit);
        rlimit small = m_limit;
        // Only the soft limit is lowered. The hard limit stays, since an ordinary process could
        // not raise it again in the destructor.
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    // Undone in reverse order: the limit goes up before the signal gets its earlier handling back.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_limit);
        ::sigaction(SIGXFSZ, &m_signal, nullptr);
    }
    // A copy would restore the saved limit and signal handling a second time, at the wrong moment.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct sigaction m_signal {};
    rlimit m_limit{};
};

// A private folder per test, removed afterwards, and an archive object.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "boxmoor-engine-test-XXXXXX").string();
        // mkdtemp replaces the six X in place, which is why the pattern is a modifiable string.
        // dir is set only after it has succeeded.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        // The program hands the engine its private folder at start; here the
        // test's own folder serves.
        std::filesystem::create_directories(dir / "tmp");
        SetEngineTempFolder((dir / "tmp").string());
        archive = CreateArchiveFile();
    }
    void TearDown() override {
        // The archive goes first, so that it is gone before its files are. The error_code overload
        // keeps a failed removal from throwing.
        archive.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    std::filesystem::path Path(const std::string& name) const { return dir / name; }
    // Whether a save's output file ("<name>.<pid>-XXXXXX.tmp") is beside name.
    bool OutputBeside(const std::string& name) const {
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            const std::string file = entry.path().filename().string();
            // The 5 stands for the dot after the name and ".tmp", so at least one character must
            // lie between them: for "a", "a.1.tmp" counts and "a.tmp" does not.
            if (file.size() > name.size() + 5 && file.rfind(name + ".", 0) == 0 &&
                file.ends_with(".tmp"))
                return true;
        }
        return false;
    }
    std::u16string WPath(const std::string& name) const { return W(Path(name).string()); }

    // Writes a disk file and adds it under archivePath.
    void AddDisk(const std::string& archivePath, const Bytes& content, std::int32_t level = 0) {
        // Drops the leading separator and flattens the rest into one file name: \a\b.txt becomes
        // src/a_b.txt. Two archive paths that flatten alike would share one disk file.
        std::string name = archivePath.substr(1);
        for (char& c : name)
            c = (c == '\\' || c == '/') ? '_' : c;
        const auto disk = dir / "src" / name;
        WriteAll(disk, content);
        ASSERT_EQ(archive->AddFile(W(archivePath), W(disk.string()), 0, nullptr), S_OK);
        // Level 0 leaves the entry as AddFile made it, with no call to SetCompression.
        if (level != 0) {
            ASSERT_EQ(archive->SetCompression(W(archivePath), level), S_OK);
        }
    }

    Bytes Extract(IArchiveFile& from, const std::string& archivePath) {
        // One fixed name for all calls, so each extraction replaces the result of the one before.
        const auto out = dir / "extracted.bin";
        EXPECT_EQ(from.ExtractToFile(W(archivePath), W(out.string())), S_OK) << archivePath;
        return ReadAll(out);
    }

    std::filesystem::path dir;
    std::unique_ptr<IArchiveFile> archive;
};

} // namespace boxmoor::test

namespace boxmoor::test {

// An archive file's tables, read back for checks.
struct ParsedArchive {
    struct File {
        std::string name;
        std::uint64_t dataOffset, storedSize, size;
        std::uint32_t compression;
    };
    struct Folder {
        std::string path;
        std::int32_t firstChild, nextSibling;
        std::uint32_t fileCount;
    };
    // The whole file. Tests alter it in place and write it back; the parsed fields do not follow
    // such changes.
    Bytes bytes;
    std::uint32_t stringTableSize = 0, folderCount = 0, fileCount = 0, retail = 0, download = 0,
                  crc = 0;
    std::vector<File> files;
    std::vector<Folder> folders;

    // Offsets count from the start of the string table, right after the 48-byte header. The text
    // ends at its zero byte.
    std::string StringAt(std::uint32_t offset) const {
        return std::string(reinterpret_cast<const char*>(bytes.data()) + 48 + offset);
    }
    // The bytes as they lie in the file, so still compressed for a compressed entry.
    Bytes DataOf(const File& f) const {
        return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(f.dataOffset),
                     bytes.begin() + static_cast<std::ptrdiff_t>(f.dataOffset + f.storedSize));
    }
    // Compares the whole stored name, which has no leading backslash: \packed is found as
    // "packed". The pointer leads into files and is null when nothing matches.
    const File* Find(const std::string& name) const {
        for (const File& f : files) {
            if (f.name == name)
                return &f;
        }
        return nullptr;
    }

    // Expects a well-formed archive, as counts and offsets are used unchecked. The bytes are
    // loaded first because StringAt reads from them.
    static ParsedArchive Read(const std::filesystem::path& path) {
        ParsedArchive a;
        a.bytes = ReadAll(path);
        const Bytes& b = a.bytes;
        a.stringTableSize = Le32(b, 8);
        a.folderCount = Le32(b, 12);
        a.fileCount = Le32(b, 16);
        a.retail = Le32(b, 20);
        a.download = Le32(b, 24);
        a.crc = Le32(b, 28);
        // The tables follow each other without gaps. With a string table of 20 bytes and two
        // files, the file table starts at 68 and the folder table at 68 + 2 * 32 = 132.
        const std::size_t fileTable = 48 + a.stringTableSize;
        for (std::uint32_t i = 0; i < a.fileCount; ++i) {
            const std::size_t r = fileTable + 32 * std::size_t{i};
            // A record holds the name offset at 0, then data offset at 4, stored size at 12, full
            // size at 20 and compression at 28. The values must stay in the order of File's
            // members.
            a.files.push_back({a.StringAt(Le32(b, r)), Le64(b, r + 4), Le64(b, r + 12),
                               Le64(b, r + 20), Le32(b, r + 28)});
        }
        const std::size_t folderTable = fileTable + 32 * std::size_t{a.fileCount};
        for (std::uint32_t i = 0; i < a.folderCount; ++i) {
            const std::size_t r = folderTable + 16 * std::size_t{i};
            // The links are read unsigned and cast, so a stored 0xFFFFFFFF comes out as -1.
            a.folders.push_back({a.StringAt(Le32(b, r)), static_cast<std::int32_t>(Le32(b, r + 4)),
                                 static_cast<std::int32_t>(Le32(b, r + 8)), Le32(b, r + 12)});
        }
        return a;
    }
};

inline GUID SampleGuid() {
    return GUID{0x01234567, 0x89AB, 0xCDEF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
}

} // namespace boxmoor::test
