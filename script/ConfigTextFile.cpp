/*
 * Reads a UTF-16 LE settings file of [section] and key=value lines into memory and answers typed
 * lookups on it. Load reads and decodes the bytes, ParseText keeps the text and splits it into
 * lines, and ParseLine files each line under the latest section. Sections and pairs are views into
 * m_text, so they hold only as long as that text does. Getters for single values go through
 * FindPair, with narrow-text variants converting to and from UTF-16 around it. Content is
 * read-only: saving, setting and removing change nothing and return false.
 */
#include "script/ConfigTextFile.h"

#include "engine/TextCodec.h"
#include "script/TextRules.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <new>

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

namespace boxmoor {

namespace {

using script::EqualsNoCase;
using script::IsCSpace;
using script::StartsWithNoCase;

// atoi's reading, clamped to the 32-bit range instead of overflowing.
std::int32_t ReadCInt(std::u16string_view text) {
    // Skips leading white space, takes one sign, then digits up to the first other character: "
    // -12x" gives -12, and text without a leading number gives 0.
    std::size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    // One more than the largest positive value, because the negative range reaches one further.
    // Clamping at each digit keeps magnitude * 10 far inside 64 bits, however many digits follow.
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        magnitude = std::min(limit, magnitude * 10 + (text[i] - u'0'));
    // "2147483648" becomes 2147483647, while "-2147483648" is kept exactly.
    const std::int64_t value = negative ? -magnitude : std::min(magnitude, limit - 1);
    return static_cast<std::int32_t>(value);
}

// strtod's reading in the C locale, whatever locale the program runs in.
double ReadCDouble(std::u16string_view text) {
    // Characters beyond ASCII end a number anyway; DEL stands in for them.
    std::string narrow(text.size(), '\0');
    std::transform(text.begin(), text.end(), narrow.begin(),
                   [](char16_t c) { return c < 0x7F ? static_cast<char>(c) : '\x7F'; });
    // Made once on the first call and kept for the rest of the run. If it cannot be made, strtod
    // reads with the program's locale, where the decimal point may be another character.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    if (cLocale == locale_t{})
        return std::strtod(narrow.c_str(), nullptr);
    return strtod_l(narrow.c_str(), nullptr, cLocale);
}

// Converting a double outside float's range is undefined in C++, so such values become infinities
// first. A NaN fails both comparisons and passes through the cast.
float NarrowToFloat(double value) {
    constexpr auto largest = static_cast<double>(std::numeric_limits<float>::max());
    if (value > largest)
        return std::numeric_limits<float>::infinity();
    if (value < -largest)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// Cuts the value to fit and always ends it with a zero; the rest of the buffer is zeroed too. With
// capacity 5, "abcdefg" leaves "abcd" and one zero, "ab" leaves three zeros. A null buffer or zero
// capacity is left alone.
template <typename Char>
void CopyToBuffer(std::basic_string_view<Char> value, Char* buffer, std::size_t capacity) {
    if (buffer == nullptr || capacity == 0)
        return;
    const std::size_t copied = std::min(capacity - 1, value.size());
    std::copy_n(value.begin(), copied, buffer);
    std::fill(buffer + copied, buffer + capacity, Char{});
}

// Reads a whole regular file; false when it cannot be opened or read.
// Non-blocking open, so that a FIFO given as a script is refused at once.
bool ReadWholeFile(const std::string& path, std::string& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info {};
    // Checked on the open descriptor, not on the path, so the file tested is the one that is read.
    // Folders, devices and FIFOs are refused here.
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (ok) {
        try {
            bytes.clear();
            // The size only saves reallocations; the loop reads until end of file, so a file that
            // grows or shrinks meanwhile is still read to its end.
            bytes.reserve(static_cast<std::size_t>(info.st_size));
            char piece[65536];
            for (;;) {
                const ssize_t got = ::read(fd, piece, sizeof piece);
                // A signal interrupted the read before it delivered anything, so the same read is
                // tried again.
                if (got < 0 && errno == EINTR)
                    continue;
                // Zero is the end of the file and counts as success; a negative result fails the
                // whole read.
                if (got <= 0) {
                    ok = got == 0;
                    break;
                }
                bytes.append(piece, static_cast<std::size_t>(got));
            }
        } catch (const std::bad_alloc&) {
            // Caught here so that control still reaches the close below and the descriptor does
            // not leak.
            ok = false;
        }
    }
    // close may overwrite errno, and the caller should find the value left by the failed step.
    const int savedErrno = errno;
    ::close(fd);
    errno = savedErrno;
    return ok;
}

} // namespace

// ParseText comes last, so a failed Load leaves the sections of an earlier one in place.
bool CConfigTextFile::Load(std::u16string_view path, std::int32_t /*flags*/) {
    std::string bytes;
    if (!ReadWholeFile(WideToNative(path), bytes))
        return false;
    // FF FE is the byte-order mark of UTF-16 LE. Without it the file is refused with EILSEQ, which
    // sets a wrong encoding apart from a file that could not be read.
    if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
        static_cast<unsigned char>(bytes[1]) != 0xFE) {
        errno = EILSEQ;
        return false;
    }
    std::u16string text;
    try {
        // Two bytes per character after the two of the mark: a file of 11 bytes gives 4
        // characters.
        text.resize((bytes.size() - 2) / 2); // an odd last byte is dropped
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto low = static_cast<unsigned char>(bytes[2 + 2 * i]);
        const auto high = static_cast<unsigned char>(bytes[3 + 2 * i]);
        // Built from single bytes, low one first, so the result does not depend on the machine's
        // own byte order.
        text[i] = static_cast<char16_t>(low | (high << 8));
    }
    // Gives the raw bytes back before parsing, so they and the parsed text do not take up memory
    // together.
    bytes = std::string();
    ParseText(std::move(text));
    return true;
}

void CConfigTextFile::ParseText(std::u16string text) {
    // The old sections point into the old text, so they have to go before it is replaced.
    m_sections.clear();
    m_text = std::move(text);
    // Taken after the move into m_text: the views that ParseLine stores must refer to the member,
    // not to the parameter.
    const std::u16string_view all(m_text);
    std::size_t start = 0;
    while (start < all.size()) {
        // Without a further line end the last line runs to the end of the text.
        const std::size_t end = std::min(all.find_first_of(u"\r\n", start), all.size());
        ParseLine(all.substr(start, end - start));
        start = end;
        if (start < all.size()) {
            // CR LF counts as one line end; a CR or LF alone ends a line too.
            const bool crLf =
                all[start] == u'\r' && start + 1 < all.size() && all[start + 1] == u'\n';
            start += crLf ? 2 : 1;
        }
    }
}

void CConfigTextFile::ParseLine(std::u16string_view line) {
    // A NUL ends a line's text as surely as its line end.
    line = line.substr(0, line.find(u'\0'));
    // A comment needs its ';' in the first column; after a key it is part of the value.
    if (line.empty() || line.front() == u';')
        return;
    if (line.front() == u'[') {
        // Takes off the first and last character, so "[General]" with 9 gives the 7 of "General".
        // A lone '[' gives an empty name.
        const std::size_t nameLength = line.size() >= 2 ? line.size() - 2 : 0;
        m_sections.push_back(ConfigSection{line.substr(1, nameLength), {}});
        return;
    }
    // The first '=' splits the line, so "A=b=c" has key "A" and value "b=c". Nothing is trimmed:
    // spaces around the '=' stay part of key and value. Lines without '=' and pairs ahead of the
    // first section are ignored.
    const std::size_t equals = line.find(u'=');
    if (equals == std::u16string_view::npos || m_sections.empty())
        return;
    m_sections.back().pairs.push_back(ConfigPair{line.substr(0, equals), line.substr(equals + 1)});
}

// The first section of that name wins, in any letter case; later ones of the same name are not
// merged into it. The pointer holds until the next parse or Clear.
const ConfigSection* CConfigTextFile::FindSection(std::u16string_view name) const {
    const auto found =
        std::find_if(m_sections.begin(), m_sections.end(),
                     [name](const ConfigSection& s) { return EqualsNoCase(s.name, name); });
    return found == m_sections.end() ? nullptr : &*found;
}

const ConfigPair* CConfigTextFile::FindPair(std::u16string_view section,
                                            std::u16string_view key) const {
    const ConfigSection* found = FindSection(section);
    if (found == nullptr)
        return nullptr;
    // Of repeated keys the first answers; code that walks pairs itself sees them all, in file
    // order.
    const auto pair = std::find_if(found->pairs.begin(), found->pairs.end(),
                                   [key](const ConfigPair& p) { return EqualsNoCase(p.key, key); });
    return pair == found->pairs.end() ? nullptr : &*pair;
}

bool CConfigTextFile::Save(std::u16string_view, std::int32_t) {
    return false;
}

void CConfigTextFile::Clear() {
    // Drops the views only; m_text stays until the next parse replaces it.
    m_sections.clear();
}

bool CConfigTextFile::IsEmpty() const {
    // Judged by sections, so a file of nothing but comments is empty too.
    return m_sections.empty();
}

// True means that the key exists, even if the value was cut to fit or the buffer was null.
// Capacity counts chars here and char16_t units in GetStringW.
bool CConfigTextFile::GetStringA(std::string_view section, std::string_view key, char* buffer,
                                 std::size_t capacity) const {
    const ConfigPair* pair = FindPair(AnsiToWide(section), AnsiToWide(key));
    if (pair == nullptr)
        return false;
    const std::string value = WideToAnsi(pair->value);
    CopyToBuffer(std::string_view(value), buffer, capacity);
    return true;
}

bool CConfigTextFile::GetStringW(std::u16string_view section, std::u16string_view key,
                                 char16_t* buffer, std::size_t capacity) const {
    const ConfigPair* pair = FindPair(section, key);
    if (pair == nullptr)
        return false;
    CopyToBuffer(pair->value, buffer, capacity);
    return true;
}

bool CConfigTextFile::GetValueA(std::string_view section, std::string_view key,
                                std::string& value) const {
    const ConfigPair* pair = FindPair(AnsiToWide(section), AnsiToWide(key));
    if (pair == nullptr)
        return false;
    value = WideToAnsi(pair->value);
    return true;
}

// On false, value keeps what it held, so a caller can put a default there first.
bool CConfigTextFile::GetValueW(std::u16string_view section, std::u16string_view key,
                                std::u16string& value) const {
    const ConfigPair* pair = FindPair(section, key);
    if (pair == nullptr)
        return false;
    value = pair->value;
    return true;
}

bool CConfigTextFile::SetValueA(std::string_view, std::string_view, std::string_view) {
    return false;
}
bool CConfigTextFile::SetValueW(std::u16string_view, std::u16string_view, std::u16string_view) {
    return false;
}

std::int32_t CConfigTextFile::GetIntA(std::string_view section, std::string_view key) const {
    return GetIntW(AnsiToWide(section), AnsiToWide(key));
}

std::int32_t CConfigTextFile::GetIntW(std::u16string_view section, std::u16string_view key) const {
    const ConfigPair* pair = FindPair(section, key);
    // A missing key, a zero and text that is no number all give 0; HasKeyW tells a missing key
    // from the others.
    return pair == nullptr ? 0 : ReadCInt(pair->value);
}

bool CConfigTextFile::SetIntA(std::string_view, std::string_view, std::int32_t) {
    return false;
}
bool CConfigTextFile::SetIntW(std::u16string_view, std::u16string_view, std::int32_t) {
    return false;
}

float CConfigTextFile::GetFloatA(std::string_view section, std::string_view key) const {
    return GetFloatW(AnsiToWide(section), AnsiToWide(key));
}

float CConfigTextFile::GetFloatW(std::u16string_view section, std::u16string_view key) const {
    const ConfigPair* pair = FindPair(section, key);
    return pair == nullptr ? 0.0f : NarrowToFloat(ReadCDouble(pair->value));
}

bool CConfigTextFile::SetFloatA(std::string_view, std::string_view, float) {
    return false;
}
bool CConfigTextFile::SetFloatW(std::u16string_view, std::u16string_view, float) {
    return false;
}

bool CConfigTextFile::GetBoolA(std::string_view section, std::string_view key) const {
    return GetBoolW(AnsiToWide(section), AnsiToWide(key));
}

bool CConfigTextFile::GetBoolW(std::u16string_view section, std::u16string_view key) const {
    const ConfigPair* pair = FindPair(section, key);
    return pair != nullptr && EqualsNoCase(pair->value, u"True");
}

bool CConfigTextFile::SetBoolA(std::string_view, std::string_view, bool) {
    return false;
}
bool CConfigTextFile::SetBoolW(std::u16string_view, std::u16string_view, bool) {
    return false;
}

bool CConfigTextFile::HasSectionA(std::string_view name, bool prefix) const {
    return HasSectionW(AnsiToWide(name), prefix);
}

bool CConfigTextFile::HasSectionW(std::u16string_view name, bool prefix) const {
    if (!prefix)
        return FindSection(name) != nullptr;
    // Looks at every section, so the prefix "Folder" finds "Folder Include" wherever it stands.
    return std::any_of(m_sections.begin(), m_sections.end(),
                       [name](const ConfigSection& s) { return StartsWithNoCase(s.name, name); });
}

bool CConfigTextFile::HasKeyA(std::string_view section, std::string_view key) const {
    return HasKeyW(AnsiToWide(section), AnsiToWide(key));
}

bool CConfigTextFile::HasKeyW(std::u16string_view section, std::u16string_view key) const {
    return FindPair(section, key) != nullptr;
}

bool CConfigTextFile::RemoveKeyA(std::string_view, std::string_view) {
    return false;
}
bool CConfigTextFile::RemoveKeyW(std::u16string_view, std::u16string_view) {
    return false;
}
bool CConfigTextFile::RemoveSectionA(std::string_view) {
    return false;
}
bool CConfigTextFile::RemoveSectionW(std::u16string_view) {
    return false;
}

} // namespace boxmoor
