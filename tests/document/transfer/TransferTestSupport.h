#pragma once

#include "document/transfer/ArchiveDataSource.h"
#include "engine/IArchiveFile.h"
#include "tests/document/DocTestSupport.h"

namespace boxmoor::test {

// A document with a small tree: \a\one.txt, \a\two.txt, \a\b\deep.txt,
// \c\other.txt; the recording view starts empty.
class TransferTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        for (const char* path :
             {"\\a\\one.txt", "\\a\\two.txt", "\\a\\b\\deep.txt", "\\c\\other.txt"})
            AddToArchive(QString::fromLatin1(path), "content");
        m_view.entries.clear();
    }

    // A new archive holding the same names again: by Open of the saved
    // archive, or by New with those files added.
    void RenewArchive(bool byOpen) {
        if (byOpen) {
            const QString path = Scratch(QStringLiteral("saved.Arch00"));
            ASSERT_TRUE(m_doc.SaveDocumentFile(path));
            ASSERT_TRUE(m_doc.OpenDocumentFile(path));
        } else {
            ASSERT_TRUE(m_doc.NewDocumentFile());
            AddToArchive(QStringLiteral("\\a\\one.txt"), "same name, other archive");
            AddToArchive(QStringLiteral("\\a\\b\\deep.txt"), "same name, other archive");
        }
        m_view.entries.clear();
    }

    bool Exists(const QString& path) const {
        return m_doc.GetArchive()->FileExists(path.toStdU16String());
    }
};

// Names the New and Open cases of a test that renews the archive.
inline std::string NewOrOpen(const ::testing::TestParamInfo<bool>& param) {
    return param.param ? "Open" : "New";
}

} // namespace boxmoor::test
