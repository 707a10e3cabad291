/*
 * Runs the command-line tools that test, list or mount an archive and turns their outcome into an
 * exit status. RunArchiveTool has ParseToolRequest sort the arguments into one request, then
 * dispatches on its tool. Arguments without a tool switch belong to the ordinary program, so they
 * are handed back unjudged; only a request that names a tool can earn the usage line.
 */
#include "app/ArchiveTools.h"

#include "app/AppDocumentServices.h"
#include "app/ArchiveListing.h"
#include "app/ExitCode.h"
#include "document/ArchiveTest.h"
#include "platform/MessageBox.h"

#ifdef BOXMOOR_HAVE_MOUNT
#include "mount/ArchiveMount.h"
#endif

#include <QFile>

#include <cstdio>

namespace boxmoor {
namespace {

enum class Tool { Test, List, Mount };

struct ToolRequest {
    Tool tool = Tool::Test;
    bool json = false;
    QString archive;
    QString mountPoint;
};

// Flushes after each text, so that lines sent to stdout and stderr keep their order when both end
// in the same place.
void Write(std::FILE* out, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), out);
    std::fflush(out);
}

// The tool's switch, --json with --list, and one archive (and the folder of
// --mount); anything else is a mistake the caller should hear of rather than
// have ignored.
std::optional<ToolRequest> ParseToolRequest(const QStringList& arguments, bool& valid) {
    std::optional<ToolRequest> request;
    bool json = false;
    QStringList archives;
    valid = true;
    for (const QString& argument : arguments) {
        if (argument == u"--test" || argument == u"--list" || argument == u"--mount") {
            const Tool tool = argument == u"--test"   ? Tool::Test
                              : argument == u"--list" ? Tool::List
                                                      : Tool::Mount;
            // Repeating the same tool switch is accepted; naming two different tools is not.
            if (request && request->tool != tool)
                valid = false;
            // This starts the request afresh, which is why json and the operands are gathered
            // outside it: "--json --list a" and "a --list --json" give the same request.
            request = ToolRequest{tool, false, {}, {}};
        } else if (argument == u"--json") {
            json = true;
        } else if (argument.startsWith(u'-')) {
            valid = false;
        } else {
            archives << argument;
        }
    }
    // The caller must test for an empty result before it looks at valid, which may be false here
    // merely because of switches meant for the ordinary program.
    if (!request)
        return std::nullopt;
    const qsizetype operands = request->tool == Tool::Mount ? 2 : 1;
    if (archives.size() != operands || (json && request->tool != Tool::List))
        valid = false;
    request->json = json;
    // value() gives an empty string for a missing operand, so this is in bounds even when the
    // count above was wrong.
    request->archive = archives.value(0);
    request->mountPoint = archives.value(1);
    return request;
}

int RunMountTool(const QString& archive, const QString& mountPoint) {
#ifdef BOXMOOR_HAVE_MOUNT
    return mount::RunMount(QFile::encodeName(archive).toStdString(),
                           QFile::encodeName(mountPoint).toStdString(), stderr);
#else
    static_cast<void>(archive);
    static_cast<void>(mountPoint);
    // No line end is added here or to the usage line, unlike the test's lines below.
    Write(stderr, LoadQString(res::StringId::IDS_TOOL_NO_MOUNT_LINE));
    return 1;
#endif
}

int RunTest(const QString& archive) {
    const ArchiveTestOutcome outcome = TestArchiveFile(AppDocumentServices(), archive, WindowRef());
    // S_OK and E_FAIL both mean that the test ran and has a verdict, which belongs on stdout with
    // the problems. With any other result the summary goes to stderr.
    const bool checked = outcome.result == S_OK || outcome.result == E_FAIL;
    for (const QString& line : outcome.problems)
        Write(stdout, line + u'\n');
    Write(checked ? stdout : stderr, outcome.summary + u'\n');
    return ExitStatusFromResult(outcome.result);
}

} // namespace

std::optional<int> RunArchiveTool(const QStringList& arguments) {
    bool valid = true;
    const std::optional<ToolRequest> request = ParseToolRequest(arguments, valid);
    if (!request)
        return std::nullopt;
    if (!valid) {
        Write(stderr, LoadQString(res::StringId::IDS_TOOL_USAGE_LINE));
        return ExitStatusFromResult(E_INVALIDARG);
    }
    if (request->tool == Tool::Test)
        return RunTest(request->archive);
    if (request->tool == Tool::Mount)
        return RunMountTool(request->archive, request->mountPoint);
    return ExitStatusFromResult(
        ListArchive(request->archive, request->json ? ListingFormat::Json : ListingFormat::Text,
                    stdout, stderr));
}

} // namespace boxmoor
