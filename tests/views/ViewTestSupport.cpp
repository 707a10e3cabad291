/*
 * Gives the view tests one Qt application for the whole run and a fixture that fills an archive
 * and sends document events. The helpers that add and remove items go straight to the archive and
 * send no event themselves, while Notify sends an event and leaves the archive alone. A test that
 * wants both sides to change has to do both, and NotifyFileAdded expects the file to be in the
 * archive already.
 */
#include "tests/views/ViewTestSupport.h"

#include "document/ArchivePaths.h"
#include "document/DiskPaths.h"
#include "document/TempFolderSetup.h"
#include "engine/IArchiveFile.h"
#include "platform/PlatformServices.h"
#include "platform/TempFolder.h"
#include "tests/support/PrivateHome.h"

#include <QApplication>
#include <QFile>

#include <memory>

namespace boxmoor::test {
namespace {

// The application the widgets need, on the offscreen platform, with the
// settings and temporary files of the run in a home of its own.
class ApplicationEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        // Platform and home have to be set before the application is constructed, since Qt picks
        // its platform plugin at that point.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        EnterProcessHome();
        // QApplication keeps references to argc and argv for as long as it lives, so they must
        // outlast this call.
        static int argc = 1;
        static char name[] = "boxmoor_views_tests";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override {
        // The services are replaced while the application still exists, and the application goes
        // last.
        InstallServices({});
        m_app.reset();
    }

private:
    std::unique_ptr<QApplication> m_app;
};

// The initializer does the work: it registers the environment before main runs. GoogleTest owns
// the object and deletes it, and the constant itself is not read.
[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

} // namespace

// The settings path lies in the scratch folder, so m_scratch has to be constructed before
// m_settings.
ViewTest::ViewTest() : m_settings(m_scratch.filePath(QStringLiteral("Boxmoor.conf"))) {
    // As the program does at start, so that saves can build their CRC data file.
    SetUpTempFolder(AppTempFolderPath());
}

void ViewTest::AddFile(const QString& archivePath, std::uint64_t size, std::int32_t level) {
    // Counts on across tests, so two calls in one run do not share a disk name.
    static int counter = 0;
    const QString disk = m_scratch.filePath(QStringLiteral("file%1").arg(++counter));
    QFile file(disk);
    // A failed ASSERT leaves this helper, not the test that called it, which carries on with the
    // failure recorded.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(QByteArray(static_cast<qsizetype>(size), 'x')), static_cast<qint64>(size));
    // Writes out what QFile still buffers before the engine reads the file by its path.
    file.close();
    IArchiveFile& archive = *m_doc.GetArchive();
    ASSERT_GE(archive.AddFile(paths::ToWide(archivePath), disk::ToEngine(disk), 0, nullptr), 0);
    ASSERT_GE(archive.SetCompression(paths::ToWide(archivePath), level), 0);
}

void ViewTest::AddFolder(const QString& archivePath) {
    ASSERT_GE(m_doc.GetArchive()->CreateFolder(paths::ToWide(archivePath)), 0);
}

void ViewTest::RemoveFile(const QString& archivePath) {
    ASSERT_GE(m_doc.GetArchive()->RemoveFile(paths::ToWide(archivePath)), 0);
}

void ViewTest::Notify(DocMessage message, const QString& path, const QString& secondPath) {
    const ItemPath first(path);
    const ItemPath second(secondPath);
    switch (message) {
    case WM_DOC_FOLDERADDED:
        return m_doc.NotifyViews(doc::FolderAdded{first});
    case WM_DOC_FOLDERCHANGED:
        return m_doc.NotifyViews(doc::FolderChanged{first});
    case WM_DOC_FILERENAMED:
        return m_doc.NotifyViews(doc::FileRenamed{first, second});
    case WM_DOC_FOLDERRENAMED:
        return m_doc.NotifyViews(doc::FolderRenamed{first, second});
    case WM_DOC_ITEMCOPIED:
        return m_doc.NotifyViews(doc::ItemCopied{first, second});
    case WM_DOC_FILEREMOVED:
        return m_doc.NotifyViews(doc::FileRemoved{first});
    case WM_DOC_FOLDERREMOVED:
        return m_doc.NotifyViews(doc::FolderRemoved{first});
    case WM_DOC_FILECUT:
    // Cut and uncut share one event type, and its flag is true for the cut message.
    case WM_DOC_FILEUNCUT:
        return m_doc.NotifyViews(doc::FileCut{first, message == WM_DOC_FILECUT});
    case WM_DOC_FOLDERCUT:
    case WM_DOC_FOLDERUNCUT:
        return m_doc.NotifyViews(doc::FolderCut{first, message == WM_DOC_FOLDERCUT});
    case WM_DOC_RELOAD:
        return m_doc.NotifyViews(doc::Reload{});
    // Paths alone do not make up these events, so asking for one fails the test instead of sending
    // something incomplete.
    case WM_DOC_FILEADDED:
    case WM_DOC_FILECHANGED:
    case WM_DOC_MODIFIED:
        break;
    }
    ADD_FAILURE() << "no event of message " << message << " without a file's sizes";
}

void ViewTest::NotifyFileAdded(const QString& archivePath) {
    IArchiveFile& archive = *m_doc.GetArchive();
    const std::u16string wide = paths::ToWide(archivePath);
    doc::FileAdded file{ItemPath(archivePath)};
    const std::optional<FileListing> listing = archive.Stat(wide);
    EXPECT_TRUE(listing);
    // For a file the archive does not hold, the test is marked as failed and the event still goes
    // out, with its sizes and level left at their defaults.
    if (listing) {
        file.uncompressedSize = listing->size;
        file.storedSize = listing->storedSize;
        file.compressionLevel = listing->level;
    }
    m_doc.NotifyViews(file);
}

} // namespace boxmoor::test
