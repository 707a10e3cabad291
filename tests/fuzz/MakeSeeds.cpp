// Writes the fuzzers' seed corpus: archives saved by the engine for every
// packer case, and hand-made hostile ones; scripts; command lines.
//   make_seeds <folder>   fills <folder>/archive, /script and /cmdline
#include "engine/CrcDataFile.h"
#include "engine/IArchiveFile.h"
#include "engine/TextCodec.h"
#include "tests/engine/RawArchive.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include <zlib.h>

namespace {

namespace fs = std::filesystem;
using boxmoor::test::RawArchive;
using Bytes = std::vector<std::uint8_t>;

// Parent folders come first because an ofstream creates none; truncation lets a second run replace
// a seed whole.
void Write(const fs::path& path, const Bytes& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Every fifth byte is the top byte of a linear congruential generator, the others run through the
// letters a to q: index 0 is pseudo-random, 1 to 4 give b to e. The data thus shrinks when packed,
// but not to almost nothing. The same size and seed give the same bytes on each run.
Bytes Pattern(std::size_t size, std::uint32_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes[i] = static_cast<std::uint8_t>(i % 5 == 0 ? seed >> 24 : 'a' + i % 17);
    }
    return bytes;
}

// size goes into compress2 as the room in out and comes back as the length written. compressBound
// covers the worst case, content that grows, and the resize cuts off the unused tail.
Bytes Deflated(const Bytes& content, int level) {
    uLongf size = compressBound(static_cast<uLong>(content.size()));
    Bytes out(size);
    compress2(out.data(), &size, content.data(), static_cast<uLong>(content.size()), level);
    out.resize(size);
    return out;
}

// Archives the engine itself writes: every level, empty files, with and
// without the CRC flag and the CRC data file, carried-over data re-packed.
void SavedArchives(const fs::path& out, const fs::path& work) {
    using namespace boxmoor;
    struct Case {
        const char* name;
        bool crc;
        bool crcFile;
    };
    // The CRC data file without the CRC flag is the one combination of the two that is not saved.
    for (const Case c : {Case{"saved-crc-file", true, true}, Case{"saved-crc", true, false},
                         Case{"saved-plain", false, false}}) {
        auto archive = CreateArchiveFile();
        for (int level = 0; level <= 9; ++level) {
            const fs::path source = work / ("src" + std::to_string(level));
            Write(source, Pattern(static_cast<std::size_t>(200 + 300 * level),
                                  static_cast<std::uint32_t>(level)));
            // The ten files spread over three folders: level 7 becomes \L1\f7, and L0 gets f0, f3,
            // f6 and f9. The loop after the reload builds the same names, so both have to change
            // together.
            const std::u16string path =
                NativeToWide("\\L" + std::to_string(level % 3) + "\\f" + std::to_string(level));
            (void)archive->AddFile(path, NativeToWide(source.string()), 0, nullptr);
            (void)archive->SetCompression(path, level);
        }
        Write(work / "empty", {});
        fs::create_directories(out);
        (void)archive->AddFile(u"\\empty0", NativeToWide((work / "empty").string()), 0, nullptr);
        (void)archive->AddFile(u"\\empty5", NativeToWide((work / "empty").string()), 0, nullptr);
        (void)archive->SetCompression(u"\\empty5", 5);
        archive->SetCrc(c.crc);
        archive->SetWriteCrcFile(c.crcFile);
        const fs::path saved = out / (std::string(c.name) + ".Arch00");
        if (FAILED(archive->Save(NativeToWide(saved.string()))))
            std::fprintf(stderr, "make_seeds: cannot save %s\n", saved.c_str());
        // Loaded again with changed levels and saved: carried-over data.
        auto again = CreateArchiveFile();
        if (SUCCEEDED(again->Open(NativeToWide(saved.string())))) {
            // Level 0 becomes 9, 4 becomes 5 and 9 becomes 0. As 9 - level never equals level, a
            // new level is asked for on each of the ten files.
            for (int level = 0; level <= 9; ++level)
                (void)again->SetCompression(
                    NativeToWide("\\L" + std::to_string(level % 3) + "\\f" + std::to_string(level)),
                    9 - level);
            (void)again->Save(
                NativeToWide((out / (std::string(c.name) + "-repacked.Arch00")).string()));
        }
    }
    Write(out / "empty.Arch00", RawArchive().Bytes());
}

// A file record gives a name, the bytes as stored, the packing level and the declared size, and
// nothing here makes these agree. Assigning folders replaces the whole list, so a seed carries
// nothing over from the one before.
void RawArchives(const fs::path& out) {
    const auto save = [&out](const char* name, const RawArchive& raw) {
        Write(out / (std::string(name) + ".Arch00"), raw.Bytes());
    };
    RawArchive deep;
    for (std::size_t level = 0; level < 60; ++level)
        deep.folders.push_back({RawArchive::Nested(level, "dd"), {{"f", Text("x")}}});
    save("deep-tree", deep);

    RawArchive tooDeep;
    tooDeep.folders = {{RawArchive::Nested(2100), {{"f", Text("x")}}}};
    save("too-deep", tooDeep);

    RawArchive reversed;
    for (int i = 200; i > 0; --i)
        reversed.folders.push_back(
            {"s" + std::to_string(i), {{"z" + std::to_string(i), Text("r")}, {"a", Text("q")}}});
    reversed.folders.push_back({"", {{"zz", Text("1")}, {"AA", Text("2")}, {"mm", Text("3")}}});
    save("reversed", reversed);

    RawArchive names;
    names.folders = {{"", {{"..", Text("dots")}}}};
    save("name-dotdot", names);
    names.folders = {{"a\\..\\b", {{"x", Text("x")}}}};
    save("folder-dotdot", names);
    names.folders = {{"", {{"a/b", Text("slash")}}}};
    save("name-slash", names);
    names.folders = {{"", {{"", Text("empty")}}}};
    save("name-empty", names);
    // The space after \xFF matters: a hex escape takes in every hex digit that follows, so a
    // letter from a to f there would be swallowed.
    names.folders = {{"\xE4\xF6\xFC\x81\x8D", {{"\x80\x9F\xFF name", Text("high bytes")}}}};
    save("name-high-bytes", names);
    names.folders = {{"", {{std::string(300, 'n'), Text("long")}, {"N", Text("n")}}}};
    save("name-long", names);
    // The two paths differ only in case, so they collide for a reader that ignores it; the
    // contents 1 and 2 tell the records apart.
    names.folders = {{"dup", {{"a", Text("1")}}}, {"DUP", {{"A", Text("2")}}}};
    save("name-repeated", names);

    const Bytes bomb = Deflated(Bytes(60000, 0), 9);
    RawArchive sizes;
    sizes.folders = {{"", {{"bomb", bomb, 9, 100}}}};
    save("declared-smaller", sizes);
    // The 13 bytes of text are declared as 2 to the power of 40. The literal is ull because an int
    // cannot be shifted that far.
    sizes.folders = {{"", {{"short", Deflated(Text("short content"), 6), 6, 1ull << 40}}}};
    save("declared-larger", sizes);
    sizes.folders = {{"", {{"lie", Text("stored"), 0, 3}}}};
    save("stored-size-lie", sizes);
    // A zlib stream has 8 in the low half of its first byte. The letter t is 0x74, so inflating
    // fails at the header.
    sizes.folders = {{"", {{"bad", Text("this is no zlib stream"), 5}}}};
    save("not-zlib", sizes);

    // One stream shared by four records, each declaring more than it holds.
    RawArchive shared;
    shared.folders = {{"", {{"a", bomb, 9, 60000}}}};
    // The first record holds the bytes and declares their true 60000. These three bring no bytes
    // of their own and declare 6000000 each, a hundred times what the stream yields.
    for (const char* name : {"b", "c", "d"})
        shared.folders[0].files.push_back({name, {}, 9, 6000000, true});
    save("shared-stream", shared);

    // Headers whose counts promise far more than the file holds.
    for (const auto& [name, field, value] :
         std::vector<std::tuple<const char*, std::size_t, std::uint32_t>>{
             {"huge-strings", 8, 0xFFFFFFFCu},
             {"huge-folders", 12, 0xFFFFFFFFu},
             {"huge-files", 16, 0xFFFFFFFFu}}) {
        Bytes header = RawArchive().Bytes();
        // Lowest byte first: 0xFFFFFFFC at field 8 puts FC into byte 8 and FF into bytes 9 to 11.
        for (std::size_t i = 0; i < 4; ++i)
            header[field + i] = static_cast<std::uint8_t>(value >> (8 * i));
        Write(out / (std::string(name) + ".Arch00"), header);
    }
}

// Little-endian UTF-16 with its byte order mark, made by following each char with a zero byte: A
// becomes 41 00. This holds for ASCII text only.
std::string Utf16(const std::string& text) {
    std::string bytes = "\xFF\xFE";
    for (const char c : text) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

void Scripts(const fs::path& out) {
    const std::vector<std::pair<const char*, std::string>> scripts = {
        {"full", "; a comment\r\n[General]\r\nVersion=2\r\nPacked=out.Arch00\r\n"
                 "Default Extension Include=True\r\nDownload=False\r\nCRC=True\r\n"
                 "GUID={6F1C2B3A-4D5E-4F60-8A7B-9C0D1E2F3A4B}\r\nLevel=6\r\n"
                 "Compression Priority=Folder\r\n[Folder Include]\r\n"
                 "data\\=Files:True, Folders:True\r\nsounds/=Files:True,Folders:False, Level:0\r\n"
                 "[Extension Level]\r\ntex=9\r\n[File Include]\r\nreadme.txt=True\r\n"
                 "[Extension Include]\r\nlog=False\r\n"},
        {"wrong-version", "[General]\r\nVersion=3\r\n"},
        {"no-version", "[General]\nPacked=x\n"},
        {"dots", "[General]\rVersion=2\r[Folder Include]\r..\\..\\=Files:True\r"
                 "[File Include]\r/abs/file=True\r"},
        {"levels", "[General]\r\nVersion=2\r\nLevel=x\r\n[Folder Include]\r\n"
                   "a=Level:12\r\nb=Level:\r\n"},
    };
    for (const auto& [name, text] : scripts) {
        const std::string bytes = Utf16(text);
        Write(out / (std::string(name) + ".Arch00s"), Bytes(bytes.begin(), bytes.end()));
    }
    // Written without Utf16, so the file starts with the bytes of "[G" and not FF FE; the script
    // fuzz target expects Load to refuse such input.
    Write(out / "no-mark.Arch00s", Text("[General]\r\nVersion=2\r\n"));
}

void CommandLines(const fs::path& out) {
    // Zero bytes divide the arguments, so a length goes with each literal; without it the string
    // would end at the first zero. An octal escape takes up to three digits, hence \000 in window:
    // with fewer zeros, the 0 of 0x1a2b would be taken into the escape.
    const std::vector<std::pair<const char*, std::string>> lines = {
        {"decompress", std::string("-Decompress\0out\0game.Arch00", 26)},
        {"config", std::string("/Config\0build.Arch00s\0-Silent", 29)},
        {"window", std::string("-Window\0000x1a2b\0-window\0-12", 27)},
        {"mixed",
         std::string("game.Arch00\0/DECOMPRESS\0/abs/dir/\0-Target\0t\0-Packed\0p\0extra", 60)},
        {"paths", std::string("-Decompress\0../up/./x//y\0~/a\0", 29)},
    };
    for (const auto& [name, text] : lines)
        Write(out / name, Bytes(text.begin(), text.end()));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make_seeds <folder>\n", stderr);
        return 2;
    }
    const fs::path out = argv[1];
    // The work folder lies beside the corpus folders, not in one, so the source files do not
    // become seeds. It has to outlast SavedArchives, which keeps its sources there.
    const fs::path work = out / "work";
    fs::create_directories(work);
    // Where the program's start would put the saves' CRC data files.
    boxmoor::SetEngineTempFolder(work.string());
    SavedArchives(out / "archive", work);
    RawArchives(out / "archive");
    Scripts(out / "script");
    CommandLines(out / "cmdline");
    fs::remove_all(work);
    return 0;
}
