#pragma once

#include "document/transfer/ArchiveDataSource.h"
#include "engine/IArchiveFile.h"
#include "tests/document/DocTestSupport.h"

#include <QFile>
#include <QStandardPaths>

#include <sys/statfs.h>
#include <unistd.h>

namespace boxmoor::test {

// Whether folder is the root of a FUSE mount.
inline bool IsFuseMount(const QString& folder) {
    constexpr decltype(statfs::f_type) kFuseMagic = 0x65735546;
    struct statfs info {};
    return ::statfs(QFile::encodeName(folder).constData(), &info) == 0 && info.f_type == kFuseMagic;
}

// Whether copies can be served from a mount here: built with it, /dev/fuse
// usable, and fusermount3 installed (it unmounts the items when the program
// ends).
inline bool CanMount() {
#ifdef BOXMOOR_HAVE_MOUNT
    return ::access("/dev/fuse", R_OK | W_OK) == 0 &&
           !QStandardPaths::findExecutable(QStringLiteral("fusermount3")).isEmpty();
#else
    return false;
#endif
}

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

    // Saves the archive, unchanged from then on, so that its items can be
    // served from a mount; skips the test where no mount can be made.
    void SaveForMount() {
        if (!CanMount())
            GTEST_SKIP() << "no mount here (/dev/fuse or fusermount3 missing)";
        ASSERT_TRUE(m_doc.SaveDocumentFile(Scratch(QStringLiteral("served.Arch00"))));
        ASSERT_FALSE(m_doc.IsModified());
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
