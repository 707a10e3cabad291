/*
 * Writes script text to disk as UTF-16 and runs it through the script parser, giving false if the
 * file can't be opened and otherwise the parser's own result.
 */
#include "tests/document/ScriptFiles.h"

#include "script/ArchiveScript.h"
#include "script/ScriptMessages.h"

#include <QFile>

namespace boxmoor::test {
namespace {

class IgnoredMessages final : public IScriptMessages {
public:
    void ShowError(res::StringId, res::StringId, const std::vector<ScriptMessageInsert>&) override {
    }
};

} // namespace

bool WriteAndParseScript(const QString& path, const QString& text, CArchiveScript& script) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    file.write(bytes);
    // Closing flushes the buffered bytes, which Parse needs because it gets just the path.
    file.close();
    IgnoredMessages messages;
    return script.Parse(path.toStdU16String(), messages);
}

} // namespace boxmoor::test
