#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace boxmoor {

// Reader of sectioned key=value text. Every value type comes twice: "A" forms
// take names and give values in the ANSI code page, "W" forms in UTF-16.
// A lookup finds the first section with the given name, then the first pair
// in it with the given key; names and keys compare without regard to letter
// case. A getter that finds nothing returns its neutral value (false, 0) and
// leaves its output untouched.
//
// The operation order is fixed: other code relies on the slot of each one.
// The writing operations exist in the table but a reader refuses them:
// they return false and change nothing.
class IConfigFile {
public:
    virtual bool Load(std::u16string_view path, std::int32_t flags) = 0;
    virtual bool Save(std::u16string_view path, std::int32_t flags) = 0;
    virtual void Clear() = 0;
    virtual bool IsEmpty() const = 0;

    // Copies at most capacity - 1 characters of the value, pads the first
    // capacity - 1 places with NUL and ends the buffer with NUL. A null
    // buffer or a capacity of 0 only reports whether the pair exists.
    virtual bool GetStringA(std::string_view section, std::string_view key, char* buffer,
                            std::size_t capacity) const = 0;
    virtual bool GetStringW(std::u16string_view section, std::u16string_view key, char16_t* buffer,
                            std::size_t capacity) const = 0;
    virtual bool GetValueA(std::string_view section, std::string_view key,
                           std::string& value) const = 0;
    virtual bool GetValueW(std::u16string_view section, std::u16string_view key,
                           std::u16string& value) const = 0;
    virtual bool SetValueA(std::string_view section, std::string_view key,
                           std::string_view value) = 0;
    virtual bool SetValueW(std::u16string_view section, std::u16string_view key,
                           std::u16string_view value) = 0;

    // The value read as a decimal integer the C library's way; 0 when missing.
    virtual std::int32_t GetIntA(std::string_view section, std::string_view key) const = 0;
    virtual std::int32_t GetIntW(std::u16string_view section, std::u16string_view key) const = 0;
    virtual bool SetIntA(std::string_view section, std::string_view key, std::int32_t value) = 0;
    virtual bool SetIntW(std::u16string_view section, std::u16string_view key,
                         std::int32_t value) = 0;

    // The value read as a C-library double, narrowed; 0 when missing.
    virtual float GetFloatA(std::string_view section, std::string_view key) const = 0;
    virtual float GetFloatW(std::u16string_view section, std::u16string_view key) const = 0;
    virtual bool SetFloatA(std::string_view section, std::string_view key, float value) = 0;
    virtual bool SetFloatW(std::u16string_view section, std::u16string_view key, float value) = 0;

    // True exactly when the value is the word "True" in any letter case.
    virtual bool GetBoolA(std::string_view section, std::string_view key) const = 0;
    virtual bool GetBoolW(std::u16string_view section, std::u16string_view key) const = 0;
    virtual bool SetBoolA(std::string_view section, std::string_view key, bool value) = 0;
    virtual bool SetBoolW(std::u16string_view section, std::u16string_view key, bool value) = 0;

    // With prefix set, a section whose name begins with the given text counts.
    virtual bool HasSectionA(std::string_view name, bool prefix) const = 0;
    virtual bool HasSectionW(std::u16string_view name, bool prefix) const = 0;
    // An empty value counts as present.
    virtual bool HasKeyA(std::string_view section, std::string_view key) const = 0;
    virtual bool HasKeyW(std::u16string_view section, std::u16string_view key) const = 0;
    virtual bool RemoveKeyA(std::string_view section, std::string_view key) = 0;
    virtual bool RemoveKeyW(std::u16string_view section, std::u16string_view key) = 0;
    virtual bool RemoveSectionA(std::string_view name) = 0;
    virtual bool RemoveSectionW(std::u16string_view name) = 0;

    virtual ~IConfigFile() = default;

protected:
    IConfigFile() = default;
    IConfigFile(const IConfigFile&) = default;
    IConfigFile& operator=(const IConfigFile&) = default;
};

} // namespace boxmoor
