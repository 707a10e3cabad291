/*
 * Checks that extract mode reports failure and writes nothing when one folder of the archive
 * cannot be listed. The test saves a real archive, opens it again through a factory that yields
 * the failing archive type, runs batch mode in this process, and looks at the shared result code
 * and the message boxes recorded.
 */
#include "app/BatchMode.h"

#include "app/CommandLineInfo.h"
#include "platform/BatchState.h"
#include "tests/document/DocTestSupport.h"
#include "tests/document/ForwardingArchive.h"

#include <QFileInfo>

namespace boxmoor::test {
namespace {

// An archive whose listing of one folder fails, as it does when memory
// runs out half way through a large archive.
class FailingListing final : public ForwardingArchive {
public:
    HRESULT GetSubfolders(std::u16string_view folder, StringArrayPtr* names) override {
        // Fails for one folder only, so the root can still be listed.
        if (folder == u"\\a\\")
            return E_OUTOFMEMORY;
        return ForwardingArchive::GetSubfolders(folder, names);
    }
};

class BatchModeTest : public DocumentTest {};

TEST_F(BatchModeTest, ExtractModeFailsWithAMessageWhenTheFilesCannotBeListed) {
    AddToArchive(QStringLiteral("\\top.txt"), "top");
    AddToArchive(QStringLiteral("\\a\\b\\deep.txt"), "deep");
    const QString archivePath = Scratch(QStringLiteral("x.Arch00"));
    ASSERT_EQ(m_doc.SaveToPath(archivePath, WindowRef()), S_OK);

    CBoxmoorDoc doc(TestServices(),
                    CBoxmoorDoc::ArchiveFactory([] { return std::make_unique<FailingListing>(); }));
    ASSERT_TRUE(doc.OpenDocumentFile(archivePath));
    CArchiveCommandLineInfo info;
    info.m_strDecompress = MakeFolder(QStringLiteral("out"));
    info.m_strFileName = archivePath;
    EXPECT_TRUE(RunBatchMode(info, doc, true));

    EXPECT_EQ(AppBatchState().ResultCode(), E_FAIL);
    ASSERT_FALSE(m_boxes->shown.empty());
    EXPECT_EQ(m_boxes->shown.back().caption, QStringLiteral("Decompression Failed"));
    EXPECT_TRUE(m_boxes->shown.back().text.contains(archivePath));
    // top.txt lies in a folder that can be listed, yet it must not be written: the failure has to
    // come before the first file is extracted.
    EXPECT_FALSE(QFileInfo::exists(Scratch(QStringLiteral("out/top.txt"))));
}

} // namespace
} // namespace boxmoor::test
