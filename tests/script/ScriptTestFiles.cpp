/*
 * Creates a uniquely named folder that lives as long as its TempDir object, and prepares text and
 * bytes for files placed in it. The constructor stores the path that the accessors hand out and
 * that the destructor deletes.
 */
#include "ScriptTestFiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace boxmoor::test {

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/boxmoor-script-XXXXXX";
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and the
    // real name is known only after it.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    m_path = pattern + "/";
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::u16string TempDir::WidePath() const {
    return Wide(m_path);
}

std::string Utf16LeBytes(std::u16string_view text, bool withMark) {
    std::string bytes = withMark ? std::string("\xFF\xFE") : std::string();
    for (const char16_t c : text) {
        // Low byte first: U+2026 becomes 26 20.
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

void WriteBytes(const std::string& path, std::string_view bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::u16string Wide(std::string_view ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

} // namespace boxmoor::test
