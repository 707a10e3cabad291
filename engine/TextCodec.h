#pragma once

#include <string>
#include <string_view>

namespace boxmoor {

// Names inside archives are 8-bit text in the ANSI code page, which is the
// fixed Windows-1252 table here. A character the table cannot hold becomes '?'.
std::string WideToAnsi(std::u16string_view wide);
std::u16string AnsiToWide(std::string_view ansi);

// Disk paths are the file system's bytes, normally UTF-8. Bytes that are not
// valid UTF-8 travel as lone surrogates U+DC80..U+DCFF, so every native path
// survives the round trip through wide text unchanged.
std::string WideToNative(std::u16string_view wide);
std::u16string NativeToWide(std::string_view native);

} // namespace boxmoor
