/*
 * Builds file-dialog filter texts and single-file type names from one table of formats and
 * extensions. FileTypeEntryText picks an entry by number and fills its "%s" markers through Format
 * and InsertsOf. GameTypeName goes the other way: it searches the extensions for the narrowest
 * entry, formats that one and trims the result to a singular description. The table is built once
 * and only read afterwards, so an entry's position is its number for callers.
 */
#include "resources/FileTypes.h"

#include <algorithm>
#include <array>
#include <vector>

namespace boxmoor::res {
namespace {

// How an entry's inserts are filled.
enum class Inserts {
    // GameTypeName considers only entries of this kind.
    Described,   // the extensions once for the description, again for the pattern
    PatternOnly, // the extensions for the pattern alone
};

// The views refer to string literals, so entries own no text. The number of "%s" markers in the
// format must agree with what InsertsOf yields for the entry.
struct FileType {
    std::u16string_view format;
    std::vector<std::u16string_view> extensions;
    Inserts inserts = Inserts::Described;
};

constexpr std::u16string_view kProductWord = u"VORN";

// Built on the first call and kept for the rest of the run, which lets GameTypeName hold pointers
// into it. A new entry belongs at the end, together with a higher kFileTypeCount: one put in the
// middle would renumber those after it, and too few would leave empty entries at the end.
const std::array<FileType, kFileTypeCount>& FileTypes() {
    static const std::array<FileType, kFileTypeCount> table = {{
        {u"All Files (*.*)|*.*|", {}},
        {u"%s World Files (*.%s;*.%s)|*.%s;*.%s|", {u"World00c", u"World00a"}},
        {u"%s Packed World Files (*.%s)|*.%s|", {u"World00p"}},
        {u"%s Model Files (*.%s;*.%s)|*.%s;*.%s|", {u"Model00c", u"Model00a"}},
        {u"%s Packed Model Files (*.%s)|*.%s|", {u"Model00p"}},
        {u"%s Effect Files (*.%s;*.%s)|*.%s;*.%s|", {u"Fx00c", u"Fx00a"}},
        {u"%s Packed Effect Files (*.%s)|*.%s|", {u"Fx00p"}},
        {u"%s Key Files (*.%s;*.%s)|*.%s;*.%s|", {u"Key00c", u"Key00a"}},
        {u"%s Texture Source Files (*.%s)|*.%s|", {u"dds"}},
        {u"%s Material Files (*.%s)|*.%s|", {u"Mat00"}},
        {u"%s Material Dependency Files (*.%s;*.%s)|*.%s;*.%s|", {u"Mat00dc", u"Mat00da"}},
        {u"%s Texture Animation Files (*.%s)|*.%s|", {u"TxAnm00"}},
        {u"%s Texture Animation Dependency Files (*.%s;*.%s)|*.%s;*.%s|",
         {u"TxAnm00dc", u"TxAnm00da"}},
        {u"%s Video Files (*.%s)|*.%s|", {u"bik"}},
        {u"%s Shader Files (*.%s)|*.%s|", {u"fx"}},
        {u"%s Shader Files (*.%s;*.%s;*.%s)|*.%s;*.%s;*.%s|", {u"fx", u"fxi", u"fxh"}},
        {u"%s Sound Files (*.%s)|*.%s|", {u"wav"}},
        {u"%s Compressed World Files (*.%s)|*.%s|", {u"World00c"}},
        {u"%s Uncompressed World Files (*.%s)|*.%s|", {u"World00a"}},
        {u"%s Compressed Model Files (*.%s)|*.%s|", {u"Model00c"}},
        {u"%s Uncompressed Model Files (*.%s)|*.%s|", {u"Model00a"}},
        {u"%s Compressed Effect Files (*.%s)|*.%s|", {u"Fx00c"}},
        {u"%s Uncompressed Effect Files (*.%s)|*.%s|", {u"Fx00a"}},
        {u"%s Compressed Key Files (*.%s)|*.%s|", {u"Key00c"}},
        {u"%s Uncompressed Key Files (*.%s)|*.%s|", {u"Key00a"}},
        {u"All Supported Files |*.%s;*.%s;*.%s;*.%s;*.%s;*.%s;*.%s;*.%s|",
         {u"Model00a", u"Model00c", u"World00a", u"World00c", u"Fx00a", u"Fx00c", u"Key00a",
          u"Key00c"},
         Inserts::PatternOnly},
        {u"Game Database Root Files (*.%s)|*.%s|", {u"Gamdb00s"}},
        {u"Game Database Packed Files (*.%s)|*.%s|", {u"Gamdb00p"}},
        {u"Game Database Dependency Files (*.%s;*.%s)|*.%s;*.%s|", {u"Gamdb00dc", u"Gamdb00da"}},
        {u"Phrasebox Source Files (*.%s)|*.%s|", {u"Strdb00s"}},
        {u"Phrasebox Packed Files (*.%s)|*.%s|", {u"Strdb00p"}},
        {u"Phrasebox Packed Files (*.%s)|*.%s|", {u"Strdb00l"}},
        {u"Phrasebox Dependency Files (*.%s;*.%s)|*.%s;*.%s|", {u"Strdb00dc", u"Strdb00da"}},
        {u"Archive Files (*.%s)|*.%s|", {u"Arch00"}},
        {u"Archive Script Files (*.%s)|*.%s|", {u"Arch00s"}},
        {u"%s Texture Resource Files (*.%s;*.%s)|*.%s;*.%s|", {u"Texture00c", u"Texture00a"}},
        {u"%s Texture Animation Resource Files (*.%s;*.%s)|*.%s;*.%s|", {u"TxAnm00c", u"TxAnm00a"}},
        {u"%s Material Resource Files (*.%s;*.%s)|*.%s;*.%s|", {u"Mat00c", u"Mat00a"}},
        {u"%s Shader Resource Files (*.%s;*.%s)|*.%s;*.%s|", {u"Shader00c", u"Shader00a"}},
        {u"%s Video Resource Files (*.%s;*.%s)|*.%s;*.%s|", {u"Video00c", u"Video00a"}},
        {u"%s Sound Resource Files (*.%s;*.%s)|*.%s;*.%s|", {u"Sound00c", u"Sound00a"}},
        {u"%s XAct Sound Resource Files (*.%s)|*.%s|", {u"xwb"}},
        {u"%s Asset Database Files (*.%s)|*.%s|", {u"AssetDB00s"}},
    }};
    return table;
}

// The insert values in the order the entry's "%s" markers take them.
std::vector<std::u16string_view> InsertsOf(const FileType& type) {
    std::vector<std::u16string_view> values;
    // Only a marker at the very start stands for the product word; "Archive Files (*.%s)" begins
    // with plain text and gets extensions alone.
    if (type.format.starts_with(u"%s"))
        values.push_back(kProductWord);
    // The compressed and uncompressed model entry has five markers: the product word, then
    // Model00c and Model00a for the description, and the same two again for the pattern.
    const int rounds = type.inserts == Inserts::Described ? 2 : 1;
    for (int round = 0; round < rounds; ++round)
        values.insert(values.end(), type.extensions.begin(), type.extensions.end());
    return values;
}

// Replaces the markers from left to right: "%s Sound Files (*.%s)|*.%s|" with VORN, wav, wav
// becomes "VORN Sound Files (*.wav)|*.wav|".
std::u16string Format(const FileType& type) {
    const std::vector<std::u16string_view> values = InsertsOf(type);
    std::u16string text;
    std::size_t next = 0;
    for (std::size_t i = 0; i < type.format.size(); ++i) {
        if (type.format[i] == u'%' && i + 1 < type.format.size() && type.format[i + 1] == u's') {
            // A marker beyond the last value is dropped instead of reading past the vector.
            if (next < values.size())
                text += values[next++];
            // Steps onto the 's'; the loop's own increment then passes it.
            ++i;
        } else {
            text += type.format[i];
        }
    }
    return text;
}

// Folds A to Z only and leaves other characters alone, so the result does not depend on the
// locale.
char16_t FoldAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool SameExtension(std::u16string_view a, std::u16string_view b) {
    // The sizes are compared first because this form of std::equal reads as many characters from b
    // as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char16_t x, char16_t y) { return FoldAscii(x) == FoldAscii(y); });
}

// "VORN Sound Files (*.wav)" becomes "VORN Sound File".
std::u16string SingleFileDescription(std::u16string text) {
    // Drops the pattern part. The last " (" then marks where the extension list begins, and only a
    // final "Files" loses its "s".
    text = text.substr(0, text.find(u'|'));
    if (const std::size_t open = text.rfind(u" ("); open != std::u16string::npos)
        text.resize(open);
    if (text.ends_with(u"Files"))
        text.pop_back();
    return text;
}

} // namespace

std::u16string FileTypeEntryText(int entry) {
    // Checked before the cast, which would turn a negative number into a huge index.
    if (entry < 0 || entry >= kFileTypeCount)
        return {};
    return Format(FileTypes()[static_cast<std::size_t>(entry)]);
}

// The extension comes without its dot, as the table holds none. For "World00c" both the
// two-extension world entry and the compressed-only one match; the latter names fewer, so the
// result is "VORN Compressed World File".
std::u16string GameTypeName(std::u16string_view extension) {
    const FileType* best = nullptr;
    for (const FileType& type : FileTypes()) {
        // The "All Supported Files" entry groups unrelated types and says nothing about a single
        // file.
        if (type.inserts != Inserts::Described)
            continue;
        const bool named =
            std::any_of(type.extensions.begin(), type.extensions.end(),
                        [&](std::u16string_view known) { return SameExtension(known, extension); });
        // The strict comparison keeps the earlier entry when two name equally many extensions.
        if (named && (!best || type.extensions.size() < best->extensions.size()))
            best = &type;
    }
    return best ? SingleFileDescription(Format(*best)) : std::u16string();
}

} // namespace boxmoor::res
