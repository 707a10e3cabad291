/*
 * Turns a sectioned text script into folder, file and extension rules plus archive settings, and
 * then answers which files those rules take and at which compression level. Parse fills the entry
 * lists in script order, and the Add methods append to the same lists without a script. Lookups
 * ignore letter case and let the first matching entry win, except the folder level, which goes to
 * the longest matching path. PrepareRoots has to run after the last folder entry is added, because
 * it builds the root list from the entries present at that moment. RootArchiveFolder also depends
 * on the script folder, which Parse or SetScriptFolder sets.
 */
#include "script/ArchiveScript.h"

#include "script/ConfigTextFile.h"
#include "script/GuidText.h"
#include "script/ScriptMessages.h"
#include "script/ScriptPath.h"
#include "script/TextRules.h"

#include <algorithm>

namespace boxmoor {

namespace {

using script::EqualsNoCase;
using script::IsCSpace;
using script::IsPathSeparator;

constexpr std::u16string_view kGeneral = u"General";

// Returns a narrower view of the same characters, so the result lives no longer than the caller's
// text. Text made up of spaces alone ends as an empty view.
std::u16string_view Trimmed(std::u16string_view text) {
    while (!text.empty() && IsCSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsCSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Anything but the word itself counts as false, including "1", "yes" and "True" with a space after
// it.
bool IsTrue(std::u16string_view value) {
    return EqualsNoCase(value, u"True");
}

// ParseLevel adds this to the character '0' and reads one character, so the limit has to stay a
// single digit.
constexpr std::int32_t kMaxLevel = 9;

// A level is one digit, nothing around it.
std::optional<std::int32_t> ParseLevel(std::u16string_view text) {
    if (text.size() != 1 || text[0] < u'0' || text[0] > u'0' + kMaxLevel)
        return std::nullopt;
    return text[0] - u'0';
}

// Keeps a missing level apart from an invalid one: with no "Level" item both optionals are empty,
// while a bad item fills badLevel so that Parse can quote it.
struct FolderValue {
    std::uint32_t flags = 0;
    std::optional<std::int32_t> level;
    std::optional<std::u16string> badLevel; // the text of a "Level" item that is no level
};

// "Files:True, Folders:True, Level:6": comma-separated Name:Value items;
// names and values are compared whole, so "Files : True" sets nothing.
FolderValue ParseFolderValue(std::u16string_view value) {
    FolderValue parsed;
    value = Trimmed(value);
    while (!value.empty()) {
        const std::size_t comma = std::min(value.find(u','), value.size());
        const std::u16string_view item = Trimmed(value.substr(0, comma));
        // The last item has no comma after it, so the cut is capped at the text's size. For
        // "Files:True, Level:6" the first pass removes 11 characters and the second removes the
        // rest, which ends the loop.
        value.remove_prefix(std::min(comma + 1, value.size()));

        const std::size_t colon = item.find(u':');
        if (colon == std::u16string_view::npos)
            continue;
        const std::u16string_view name = item.substr(0, colon);
        const std::u16string_view itemValue = item.substr(colon + 1);
        if (EqualsNoCase(name, u"Level")) {
            // A later "Level" item replaces an earlier one, but badLevel is not cleared again, so
            // one bad item makes Parse reject the script even if a good one follows.
            parsed.level = ParseLevel(itemValue);
            if (!parsed.level)
                parsed.badLevel = std::u16string(itemValue);
            continue;
        }
        if (!IsTrue(itemValue))
            continue;
        if (EqualsNoCase(name, u"Files"))
            parsed.flags |= kFolderFiles;
        else if (EqualsNoCase(name, u"Folders"))
            parsed.flags |= kFolderFolders;
    }
    return parsed;
}

// The text after the last dot of the name; empty when the name has none.
std::u16string_view ExtensionOf(std::u16string_view filePath) {
    // A dot counts only if no separator follows it: "a.b/readme" has no extension, "pack.tar.gz"
    // gives "gz" and ".cfg" gives "cfg".
    const std::size_t dot = filePath.rfind(u'.');
    const bool dotInName = dot != std::u16string_view::npos &&
                           std::none_of(filePath.begin() + static_cast<std::ptrdiff_t>(dot),
                                        filePath.end(), IsPathSeparator);
    return dotInName ? filePath.substr(dot + 1) : std::u16string_view{};
}

void ShowBadLevel(IScriptMessages& messages, std::u16string_view level, std::u16string_view where) {
    messages.ShowError(
        res::StringId::IDS_SCRIPT_LEVEL_CAPTION, res::StringId::IDS_SCRIPT_LEVEL_TEXT,
        {ScriptMessageInsert{std::u16string(level)}, ScriptMessageInsert{std::u16string(where)}});
}

std::u16string WithForwardSlashes(std::u16string_view path) {
    std::u16string converted(path);
    std::replace(converted.begin(), converted.end(), u'\\', u'/');
    return converted;
}

} // namespace

// Assigning a fresh object takes the defaults from the member initialisers in the class, so a new
// member needs no extra line here.
void CArchiveScript::Reset() {
    *this = CArchiveScript();
}

// Besides the version check, a malformed level in any of the three places that accept one is
// reported and ends the parse. Settings and entries stored before that point stay in the object,
// so a caller has to Reset it before parsing again.
bool CArchiveScript::Parse(std::u16string_view scriptPath, IScriptMessages& messages) {
    // The section pairs are views into this reader's buffer, which goes away on return, so
    // whatever is kept must be copied into strings.
    CConfigTextFile config;
    if (!config.Load(scriptPath, 0))
        return false;
    m_scriptFolder = script::NormalisePath(script::FolderOf(scriptPath));

    // The reader trims nothing: "Version = 2" has the key "Version " with a space and fails here
    // like a missing version.
    if (!config.HasKeyW(kGeneral, u"Version") || config.GetIntW(kGeneral, u"Version") != kVersion) {
        messages.ShowError(res::StringId::IDS_SCRIPT_VERSION_CAPTION,
                           res::StringId::IDS_SCRIPT_VERSION_TEXT, {ScriptMessageInsert{kVersion}});
        return false;
    }

    std::u16string packed;
    config.GetValueW(kGeneral, u"Packed", packed);
    // GetBoolW gives false for a missing key, which would overwrite the default of true. The key
    // is therefore checked first, and the CRC setting below needs the same.
    if (config.HasKeyW(kGeneral, u"Default Extension Include"))
        m_defaultExtensionInclude = config.GetBoolW(kGeneral, u"Default Extension Include");
    std::u16string level;
    if (config.GetValueW(kGeneral, u"Level", level)) {
        const std::optional<std::int32_t> parsed = ParseLevel(level);
        if (!parsed) {
            ShowBadLevel(messages, level, u"General/Level");
            return false;
        }
        m_defaultLevel = *parsed;
    }
    std::u16string priority;
    // 0 lets a folder's level win over the extension's, as GetFileLevel tests. A value other than
    // "Folder" gives 1, the extension first.
    if (config.GetValueW(kGeneral, u"Compression Priority", priority))
        m_compressionPriority = EqualsNoCase(priority, u"Folder") ? 0 : 1;
    if (config.HasKeyW(kGeneral, u"Download"))
        m_download = config.GetBoolW(kGeneral, u"Download");
    if (config.HasKeyW(kGeneral, u"CRC"))
        m_crc = config.GetBoolW(kGeneral, u"CRC");
    std::u16string guidText;
    if (config.GetValueW(kGeneral, u"GUID", guidText)) {
        // A value that is no GUID still counts as given: the archive gets zeros.
        script::GuidFromRegistryText(guidText, m_guid);
        m_hasGuid = true;
    }
    // The key's presence is enough and its value is not read, so "NoCRCFile=False" also turns the
    // file off.
    if (config.HasKeyW(kGeneral, u"NoCRCFile"))
        m_writeCrcFile = false;

    if (const ConfigSection* folders = config.FindSection(u"Folder Include")) {
        for (const ConfigPair& pair : folders->pairs) {
            // An empty key names the script folder itself. The closing separator matters to the
            // prefix tests in GetFolderLevel and PrepareRoots: without it "/s/a" would also match
            // "/s/ab/".
            std::u16string folder = m_scriptFolder + std::u16string(pair.key);
            if (folder.empty() || !IsPathSeparator(folder.back()))
                folder += u'/';
            const FolderValue value = ParseFolderValue(pair.value);
            if (value.badLevel) {
                ShowBadLevel(messages, *value.badLevel,
                             u"Folder Include/" + std::u16string(pair.key));
                return false;
            }
            // An entry without true flags is still stored with flags 0, so it is found by
            // FindFolderFlags and becomes a root candidate.
            AddFolderEntry(script::NormalisePath(folder), value.flags, value.level);
        }
    }
    if (const ConfigSection* files = config.FindSection(u"File Include")) {
        // Paths stay relative to the script folder here, unlike the folder entries, which are
        // stored with it in front.
        for (const ConfigPair& pair : files->pairs)
            AddFileEntry(WithForwardSlashes(pair.key), IsTrue(pair.value));
    }
    if (const ConfigSection* extensions = config.FindSection(u"Extension Include")) {
        // Keys are compared with ExtensionOf, whose result has no dot, so a key written as ".txt"
        // matches no file.
        for (const ConfigPair& pair : extensions->pairs)
            m_extensionEntries.push_back({std::u16string(pair.key), IsTrue(pair.value)});
    }
    if (const ConfigSection* levels = config.FindSection(u"Extension Level")) {
        for (const ConfigPair& pair : levels->pairs) {
            const std::optional<std::int32_t> parsed = ParseLevel(pair.value);
            if (!parsed) {
                ShowBadLevel(messages, pair.value, u"Extension Level/" + std::u16string(pair.key));
                return false;
            }
            m_extensionLevels.push_back({std::u16string(pair.key), *parsed});
        }
    }
    // Done last, so a script rejected above leaves the output path as it was. Without a "Packed"
    // value it stays unset too.
    if (!packed.empty())
        m_outputPath = script::NormalisePath(m_scriptFolder + packed);
    return true;
}

void CArchiveScript::AddFolderEntry(std::u16string_view folderPath, std::uint32_t flags,
                                    std::optional<std::int32_t> level) {
    m_folderEntries.push_back({std::u16string(folderPath), flags, level});
}

void CArchiveScript::AddFileEntry(std::u16string_view relativePath, bool include) {
    m_fileEntries.push_back({std::u16string(relativePath), include});
}

// The path has to be spelled like the stored entries, with '/' and a closing separator, since only
// letter case is ignored.
bool CArchiveScript::FindFolderFlags(std::u16string_view folderPath, std::uint32_t& flags) const {
    const auto found = std::find_if(m_folderEntries.begin(), m_folderEntries.end(),
                                    [folderPath](const ScriptFolderEntry& entry) {
                                        return EqualsNoCase(entry.path, folderPath);
                                    });
    if (found == m_folderEntries.end())
        return false;
    flags = found->flags;
    return true;
}

bool CArchiveScript::IsFileIncluded(std::u16string_view filePath) const {
    const std::u16string_view extension = ExtensionOf(filePath);
    const auto found = std::find_if(m_extensionEntries.begin(), m_extensionEntries.end(),
                                    [extension](const ScriptExtensionEntry& entry) {
                                        return EqualsNoCase(entry.extension, extension);
                                    });
    return found == m_extensionEntries.end() ? m_defaultExtensionInclude : found->include;
}

// With "/s/" at level 3 and "/s/a/" at level 7, "/s/a/b/" gets 7 and "/s/c/" gets 3. Entries
// without a level are skipped, so they don't hide the level of an outer folder.
std::int32_t CArchiveScript::GetFolderLevel(std::u16string_view folderPath, bool& found) const {
    const ScriptFolderEntry* nearest = nullptr;
    for (const ScriptFolderEntry& entry : m_folderEntries) {
        if (!entry.level || entry.path.size() > folderPath.size() ||
            !EqualsNoCase(entry.path, folderPath.substr(0, entry.path.size())))
            continue;
        // Strictly longer, so of two entries for the same folder the earlier one keeps its place.
        if (!nearest || entry.path.size() > nearest->path.size())
            nearest = &entry;
    }
    found = nearest != nullptr;
    return found ? *nearest->level : m_defaultLevel;
}

// The pointer refers into m_extensionLevels and is good until that list changes.
const ScriptExtensionLevel* CArchiveScript::FindExtensionLevel(std::u16string_view filePath) const {
    const std::u16string_view extension = ExtensionOf(filePath);
    const auto found = std::find_if(m_extensionLevels.begin(), m_extensionLevels.end(),
                                    [extension](const ScriptExtensionLevel& entry) {
                                        return EqualsNoCase(entry.extension, extension);
                                    });
    return found == m_extensionLevels.end() ? nullptr : &*found;
}

std::int32_t CArchiveScript::GetFileLevel(std::u16string_view filePath, std::int32_t folderLevel,
                                          bool folderFound) const {
    // A folder level that is merely the default does not block the extension's level, even when
    // folders have priority.
    if (folderFound && m_compressionPriority == 0)
        return folderLevel;
    const ScriptExtensionLevel* byExtension = FindExtensionLevel(filePath);
    return byExtension ? byExtension->level : folderLevel;
}

std::int32_t CArchiveScript::GetFileEntryLevel(std::u16string_view relativePath) const {
    const ScriptExtensionLevel* byExtension = FindExtensionLevel(relativePath);
    return byExtension ? byExtension->level : m_defaultLevel;
}

void CArchiveScript::PrepareRoots() {
    m_roots.clear();
    for (const ScriptFolderEntry& entry : m_folderEntries)
        m_roots.push_back({entry.path, script::ToLowerAscii(entry.path)});

    const auto byLowered = [](const ScriptRoot& a, const ScriptRoot& b) {
        return a.lowered < b.lowered;
    };
    // The sort must be stable: of entries that differ only in letter case, the first one listed
    // then survives unique and supplies the path used on disk.
    std::stable_sort(m_roots.begin(), m_roots.end(), byLowered);
    const auto sameLowered = [](const ScriptRoot& a, const ScriptRoot& b) {
        return a.lowered == b.lowered;
    };
    m_roots.erase(std::unique(m_roots.begin(), m_roots.end(), sameLowered), m_roots.end());

    // The index below starts at size minus one, which would wrap around for an empty list.
    if (m_roots.empty())
        return;

    // One pass over the neighbours from the end; a removal does not make the
    // pair before it look again. Removals are marked and swept afterwards so
    // that long lists stay linear.
    std::vector<bool> removed(m_roots.size(), false);
    std::size_t right = m_roots.size() - 1;
    // Starts one place before right, so a single root skips the loop. With "/s/", "/s/a/" and
    // "/s/b/", the last two are compared first and both stay; then "/s/" removes "/s/a/", leaving
    // "/s/" and "/s/b/".
    for (std::size_t left = right; left-- > 0;) {
        const std::u16string& a = m_roots[left].lowered;
        const std::u16string& b = m_roots[right].lowered;
        if (a.size() <= b.size() && b.starts_with(a)) {
            removed[right] = true;
            right = left;
        } else if (a.size() > b.size() && a.starts_with(b)) {
            removed[left] = true;
        } else {
            right = left;
        }
    }
    std::vector<ScriptRoot> kept;
    for (std::size_t i = 0; i < m_roots.size(); ++i) {
        if (!removed[i])
            kept.push_back(std::move(m_roots[i]));
    }
    m_roots = std::move(kept);
}

std::u16string CArchiveScript::RootArchiveFolder(const ScriptRoot& root, bool keepCase) const {
    const std::u16string& text = keepCase ? root.diskPath : root.lowered;
    // The script folder is cut off by length, without comparing text. With script folder "/s/",
    // the root "/s/Data/Maps/" gives "data\maps\", or "Data\Maps\" with keepCase, and the script
    // folder itself gives an empty name. The cap matters because substr throws when the start lies
    // past the end.
    std::u16string folder = text.substr(std::min(m_scriptFolder.size(), text.size()));
    std::replace(folder.begin(), folder.end(), u'/', u'\\');
    return folder;
}

} // namespace boxmoor
