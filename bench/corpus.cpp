// Deterministic data for the benchmarks: large files mixing text-like,
// structured and random blocks, and trees of many small text files. The same
// seed always gives the same bytes, so figures from different runs compare.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace boxmoor::bench {
namespace {

namespace fs = std::filesystem;

class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}

    // splitmix64: fast, and good enough that random blocks do not compress.
    std::uint64_t Next() {
        // The state steps by an odd constant, so it visits all 2^64 values before repeating. The
        // mixing works on the copy z and never feeds back into the state; unsigned overflow simply
        // wraps.
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Gives 0 to bound - 1. The bound must not be zero, which main checks for the bounds that come
    // from its arguments.
    std::size_t Below(std::size_t bound) { return static_cast<std::size_t>(Next() % bound); }

private:
    std::uint64_t m_state;
};

// Words of a made-up language, picked with a skew towards the first ones so
// that text compresses roughly like prose or source code does.
class TextSource {
public:
    // Making the words draws from the shared generator, so the data that follows depends on this
    // having run first. Words have 2 to 10 letters. The generator is held by reference and must
    // outlive this object.
    explicit TextSource(Random& random) : m_random(random) {
        for (auto& word : m_words) {
            const std::size_t length = 2 + m_random.Below(9);
            for (std::size_t i = 0; i < length; ++i)
                word.push_back(static_cast<char>('a' + m_random.Below(26)));
        }
    }

    // Adds exactly count bytes: the loop may run past the end by part of a word, and the final
    // resize cuts that off.
    void Append(std::vector<char>& out, std::size_t count) {
        const std::size_t end = out.size() + count;
        std::size_t column = 0;
        while (out.size() < end) {
            // Multiplying two draws favours low indexes: 512 and 512 give 256, not 512. The
            // largest result is 1023 * 1023 / 1024 = 1022, so the index stays inside the array.
            const std::size_t pick =
                m_random.Below(kWordCount) * m_random.Below(kWordCount) / kWordCount;
            const std::string& word = m_words[pick];
            // The separating space is not counted here, so a line can reach 73 characters: at
            // column 67 a five-letter word still fits, then the space adds one.
            if (column + word.size() > 72) {
                out.push_back('\n');
                column = 0;
            } else if (column > 0) {
                out.push_back(' ');
                ++column;
            }
            out.insert(out.end(), word.begin(), word.end());
            column += word.size();
        }
        out.resize(end);
    }

private:
    static constexpr std::size_t kWordCount = 1024;
    Random& m_random;
    std::array<std::string, kWordCount> m_words;
};

// Table-like binary data: counters and small values, moderately compressible.
void AppendRecords(std::vector<char>& out, std::size_t count, Random& random) {
    const std::size_t end = out.size() + count;
    // The counter starts at a random value, so separate blocks of records do not repeat each
    // other's ids.
    std::uint32_t id = static_cast<std::uint32_t>(random.Next());
    while (out.size() < end) {
        // Braced initialisers are evaluated left to right, which fixes the order of the two draws
        // and so the bytes. Each record is 16 bytes in the machine's own byte order.
        const std::array<std::uint32_t, 4> record{
            id++, static_cast<std::uint32_t>(random.Below(100)), 0x3F800000u,
            static_cast<std::uint32_t>(random.Below(1u << 12))};
        const char* bytes = reinterpret_cast<const char*>(record.data());
        out.insert(out.end(), bytes, bytes + sizeof(record));
    }
    out.resize(end);
}

void AppendRandom(std::vector<char>& out, std::size_t count, Random& random) {
    // Each draw supplies eight bytes; a count of 10 takes two draws and drops the last six bytes.
    const std::size_t end = out.size() + count;
    while (out.size() < end) {
        const std::uint64_t value = random.Next();
        const char* bytes = reinterpret_cast<const char*>(&value);
        out.insert(out.end(), bytes, bytes + sizeof(value));
    }
    out.resize(end);
}

bool WriteAll(std::FILE* file, const std::vector<char>& data) {
    return std::fwrite(data.data(), 1, data.size(), file) == data.size();
}

bool WriteFile(const fs::path& path, const std::vector<char>& data) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = WriteAll(file, data);
    // fclose runs first so that the file is closed even after a failed write. It also flushes, so
    // an error such as a full disk may show up only here.
    return std::fclose(file) == 0 && written;
}

// One block in four random, one structured, two text.
void AppendMixed(std::vector<char>& out, std::size_t count, Random& random, TextSource& text) {
    switch (random.Below(4)) {
    case 0:
        AppendRandom(out, count, random);
        break;
    case 1:
        AppendRecords(out, count, random);
        break;
    default:
        text.Append(out, count);
        break;
    }
}

// Builds and writes the file a block at a time, so memory use does not grow with size. Returns the
// process's exit status; a size of zero leaves an empty file.
int MakeMixedFile(const fs::path& path, std::uint64_t size, std::uint64_t seed) {
    constexpr std::size_t kBlock = 1u << 20;
    Random random(seed);
    TextSource text(random);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::perror(path.c_str());
        return 1;
    }
    std::vector<char> block;
    block.reserve(kBlock);
    bool ok = true;
    // The appenders add exactly what they are asked for, so block.size() equals count and the last
    // block ends the file at size: 2.5 MiB is written as 1, 1 and 0.5 MiB.
    for (std::uint64_t done = 0; ok && done < size; done += block.size()) {
        block.clear();
        // The minimum is taken in 64 bits before narrowing, so a large remainder is not truncated
        // where size_t is smaller.
        const std::size_t count =
            static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, size - done));
        AppendMixed(block, count, random, text);
        ok = WriteAll(file, block);
    }
    if (std::fclose(file) != 0 || !ok) {
        std::perror(path.c_str());
        return 1;
    }
    return 0;
}

// count files of minBytes to maxBytes - 1 bytes of text, perFolder of them
// in each folder.
int MakeTree(const fs::path& root, std::size_t count, std::size_t perFolder, std::uint64_t seed,
             std::size_t minBytes = 64, std::size_t maxBytes = 4096) {
    Random random(seed);
    TextSource text(random);
    std::vector<char> content;
    std::error_code error;
    for (std::size_t i = 0; i < count; ++i) {
        char folder[32];
        char name[32];
        // File numbers run on across folders: with 1000 per folder, file 2500 is
        // d0002/f002500.txt.
        std::snprintf(folder, sizeof folder, "d%04zu", i / perFolder);
        std::snprintf(name, sizeof name, "f%06zu.txt", i);
        const fs::path dir = root / folder;
        // Runs only for the first file of each folder. create_directories also returns false when
        // the folder already exists, so only a set error code counts as failure, and an existing
        // tree is written over.
        if (i % perFolder == 0 && !fs::create_directories(dir, error) && error) {
            std::fprintf(stderr, "%s: %s\n", dir.c_str(), error.message().c_str());
            return 1;
        }
        content.clear();
        text.Append(content, minBytes + random.Below(maxBytes - minBytes));
        if (!WriteFile(dir / name, content)) {
            std::perror((dir / name).c_str());
            return 1;
        }
    }
    return 0;
}

// count files of 1 to 2 * meanBytes bytes, each one mixed block, perFolder
// of them in each folder.
int MakeSizedTree(const fs::path& root, std::size_t count, std::size_t perFolder,
                  std::size_t meanBytes, std::uint64_t seed) {
    Random random(seed);
    TextSource text(random);
    std::vector<char> content;
    std::error_code error;
    for (std::size_t i = 0; i < count; ++i) {
        char folder[32];
        char name[32];
        std::snprintf(folder, sizeof folder, "d%04zu", i / perFolder);
        std::snprintf(name, sizeof name, "f%06zu.bin", i);
        const fs::path dir = root / folder;
        if (i % perFolder == 0 && !fs::create_directories(dir, error) && error) {
            std::fprintf(stderr, "%s: %s\n", dir.c_str(), error.message().c_str());
            return 1;
        }
        content.clear();
        // A mean of 100 gives sizes from 1 to 200. The size is drawn before the block's kind, and
        // both come before its content; changing that order changes the bytes for a given seed.
        AppendMixed(content, 1 + random.Below(2 * meanBytes), random, text);
        if (!WriteFile(dir / name, content)) {
            std::perror((dir / name).c_str());
            return 1;
        }
    }
    return 0;
}

// Status 2 tells wrong arguments apart from the 1 of a failed write.
int Usage() {
    std::fputs("usage: boxmoor_bench_corpus mixed <file> <bytes> <seed>\n"
               "       boxmoor_bench_corpus tree <folder> <files> <files-per-folder> <seed> "
               "[<min-bytes> <max-bytes>]\n"
               "       boxmoor_bench_corpus sized <folder> <files> <files-per-folder> <mean-bytes> "
               "<seed>\n",
               stderr);
    return 2;
}

// Text without leading digits gives 0, which the checks in main turn away where zero cannot be
// used. Values too large become the largest 64-bit number.
std::uint64_t Number(const char* text) {
    return std::strtoull(text, nullptr, 10);
}

} // namespace
} // namespace boxmoor::bench

int main(int argc, char** argv) {
    using namespace boxmoor::bench;
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode == "mixed" && argc == 5)
        return MakeMixedFile(argv[2], Number(argv[3]), Number(argv[4]));
    // The files per folder divide the file index, so zero has to be refused here.
    if (mode == "tree" && argc == 6 && Number(argv[4]) > 0)
        return MakeTree(argv[2], static_cast<std::size_t>(Number(argv[3])),
                        static_cast<std::size_t>(Number(argv[4])), Number(argv[5]));
    // The maximum must exceed the minimum, because their difference is the bound of the size draw.
    if (mode == "tree" && argc == 8 && Number(argv[4]) > 0 && Number(argv[7]) > Number(argv[6]))
        return MakeTree(argv[2], static_cast<std::size_t>(Number(argv[3])),
                        static_cast<std::size_t>(Number(argv[4])), Number(argv[5]),
                        static_cast<std::size_t>(Number(argv[6])),
                        static_cast<std::size_t>(Number(argv[7])));
    // A mean of zero would make the bound of the size draw zero.
    if (mode == "sized" && argc == 7 && Number(argv[4]) > 0 && Number(argv[5]) > 0)
        return MakeSizedTree(argv[2], static_cast<std::size_t>(Number(argv[3])),
                             static_cast<std::size_t>(Number(argv[4])),
                             static_cast<std::size_t>(Number(argv[5])), Number(argv[6]));
    return Usage();
}
