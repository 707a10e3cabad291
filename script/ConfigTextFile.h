#pragma once

#include "script/IConfigFile.h"

#include <string>
#include <string_view>
#include <vector>

namespace boxmoor {

// Names, keys and values are views into the reader's text buffer: they stay
// valid until the reader is destroyed or loads another file.
struct ConfigPair {
    std::u16string_view key;
    std::u16string_view value;
};

struct ConfigSection {
    std::u16string_view name;
    std::vector<ConfigPair> pairs; // in file order, duplicates kept
};

// Reads a whole UTF-16 LE file (with its byte-order mark) into memory and
// answers lookups over its sections. Never writes: the writing operations of
// the interface are refused.
//
// The text format: one line per entry, ended by LF, CR LF, a lone CR or the
// end of the data. Only the first character of a line decides what it is:
// ';' or nothing is a comment, '[' a section header (its last character is
// dropped, so "[General]" names "General"), otherwise a line with '=' is a
// pair of the last section (key before the first '=', value after it).
// Nothing is trimmed. Pairs before the first header are ignored.
class CConfigTextFile final : public IConfigFile {
public:
    CConfigTextFile() = default;
    CConfigTextFile(const CConfigTextFile&) = delete;
    CConfigTextFile& operator=(const CConfigTextFile&) = delete;

    // The flags are not used. Fails, keeping what an earlier load left, when
    // the file cannot be read or lacks the UTF-16 LE byte-order mark (errno
    // is then EILSEQ).
    bool Load(std::u16string_view path, std::int32_t flags) override;
    bool Save(std::u16string_view path, std::int32_t flags) override;
    void Clear() override;
    bool IsEmpty() const override;

    bool GetStringA(std::string_view section, std::string_view key, char* buffer,
                    std::size_t capacity) const override;
    bool GetStringW(std::u16string_view section, std::u16string_view key, char16_t* buffer,
                    std::size_t capacity) const override;
    bool GetValueA(std::string_view section, std::string_view key,
                   std::string& value) const override;
    bool GetValueW(std::u16string_view section, std::u16string_view key,
                   std::u16string& value) const override;
    bool SetValueA(std::string_view section, std::string_view key, std::string_view value) override;
    bool SetValueW(std::u16string_view section, std::u16string_view key,
                   std::u16string_view value) override;

    std::int32_t GetIntA(std::string_view section, std::string_view key) const override;
    std::int32_t GetIntW(std::u16string_view section, std::u16string_view key) const override;
    bool SetIntA(std::string_view section, std::string_view key, std::int32_t value) override;
    bool SetIntW(std::u16string_view section, std::u16string_view key, std::int32_t value) override;

    float GetFloatA(std::string_view section, std::string_view key) const override;
    float GetFloatW(std::u16string_view section, std::u16string_view key) const override;
    bool SetFloatA(std::string_view section, std::string_view key, float value) override;
    bool SetFloatW(std::u16string_view section, std::u16string_view key, float value) override;

    bool GetBoolA(std::string_view section, std::string_view key) const override;
    bool GetBoolW(std::u16string_view section, std::u16string_view key) const override;
    bool SetBoolA(std::string_view section, std::string_view key, bool value) override;
    bool SetBoolW(std::u16string_view section, std::u16string_view key, bool value) override;

    bool HasSectionA(std::string_view name, bool prefix) const override;
    bool HasSectionW(std::u16string_view name, bool prefix) const override;
    bool HasKeyA(std::string_view section, std::string_view key) const override;
    bool HasKeyW(std::u16string_view section, std::u16string_view key) const override;
    bool RemoveKeyA(std::string_view section, std::string_view key) override;
    bool RemoveKeyW(std::u16string_view section, std::u16string_view key) override;
    bool RemoveSectionA(std::string_view name) override;
    bool RemoveSectionW(std::u16string_view name) override;

    // The first section with this name, or null; walk its pairs in order.
    const ConfigSection* FindSection(std::u16string_view name) const;
    // Every section in file order, duplicates included.
    const std::vector<ConfigSection>& Sections() const { return m_sections; }

    // Splits text (without the byte-order mark) into sections. Public so
    // that the line rules can be exercised without files.
    void ParseText(std::u16string text);

private:
    const ConfigPair* FindPair(std::u16string_view section, std::u16string_view key) const;
    void ParseLine(std::u16string_view line);

    std::u16string m_text;
    std::vector<ConfigSection> m_sections;
};

} // namespace boxmoor
