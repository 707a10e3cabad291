#pragma once

#include <string>
#include <string_view>

namespace boxmoor::test {

// A private folder under $TMPDIR, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Native path of the folder, ending in '/'.
    const std::string& Path() const { return m_path; }
    // The same as wide text, as scripts and the reader take it.
    std::u16string WidePath() const;

private:
    std::string m_path;
};

// The text as UTF-16 LE, after the byte-order mark unless told otherwise.
std::string Utf16LeBytes(std::u16string_view text, bool withMark = true);

// Writes the bytes to the file, making its folder if needed.
void WriteBytes(const std::string& path, std::string_view bytes);

std::u16string Wide(std::string_view ascii);

} // namespace boxmoor::test
