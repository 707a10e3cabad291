// Arbitrary bytes read as a sectioned text file and parsed as an archive
// script: both refuse or succeed, and a parsed script keeps its promises.
#include "FuzzSupport.h"
#include "engine/TextCodec.h"
#include "script/ArchiveScript.h"
#include "script/ConfigTextFile.h"
#include "script/ScriptMessages.h"

#include <cstdlib>

namespace {

class IgnoredMessages final : public boxmoor::IScriptMessages {
public:
    void ShowError(boxmoor::res::StringId, boxmoor::res::StringId,
                   const std::vector<boxmoor::ScriptMessageInsert>&) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace boxmoor;
    const std::u16string path =
        NativeToWide(fuzz::ScratchFolder::Get().Write("input.Arch00s", data, size));
    CConfigTextFile reader;
    const bool hasMark = size >= 2 && data[0] == 0xFF && data[1] == 0xFE;
    if (reader.Load(path, 0) != hasMark)
        std::abort();
    std::u16string value;
    (void)reader.GetValueW(u"General", u"Version", value);
    (void)reader.GetIntW(u"General", u"Level");

    IgnoredMessages messages;
    CArchiveScript script;
    if (!script.Parse(path, messages))
        return 0;
    for (const ScriptFolderEntry& entry : script.FolderEntries()) {
        if (entry.path.empty())
            std::abort();
    }
    return 0;
}
