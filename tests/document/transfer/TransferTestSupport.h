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

    bool Exists(const QString& path) const {
        return m_doc.GetArchive()->FileExists(path.toStdU16String()) == S_OK;
    }
};

} // namespace boxmoor::test
