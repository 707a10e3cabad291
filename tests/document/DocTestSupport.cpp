/*
 * Supplies the surroundings the document tests run in. A global environment makes the application
 * object before the first test, and DocumentTest::SetUp then installs scripted doubles as the
 * platform services and adds a recording view to the document. Events from the document are
 * flattened into a message id and paths, which Lines turns into text for comparison. Questions to
 * the user are answered from queues the test fills beforehand, and operations with a progress
 * window run through a runner that spins an event loop until the job ends. TearDown undoes this in
 * an order that matters: view, document, temporary files, services.
 */
#include "tests/document/DocTestSupport.h"

#include "app/AppDocumentServices.h"
#include "document/DiskPaths.h"
#include "document/TempFolderSetup.h"
#include "engine/IArchiveFile.h"
#include "platform/BatchState.h"
#include "platform/PlatformServices.h"
#include "platform/TempFolder.h"
#include "tests/support/PrivateHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cstdlib>
#include <memory>

namespace boxmoor::test {

namespace {

// Gives the constant's name without its WM_DOC_ prefix, as the expected lines in the tests spell
// it.
QString MessageName(DocMessage message) {
    switch (message) {
    case WM_DOC_FILEADDED:
        return QStringLiteral("FILEADDED");
    case WM_DOC_FOLDERADDED:
        return QStringLiteral("FOLDERADDED");
    case WM_DOC_FOLDERCHANGED:
        return QStringLiteral("FOLDERCHANGED");
    case WM_DOC_FILECHANGED:
        return QStringLiteral("FILECHANGED");
    case WM_DOC_FILERENAMED:
        return QStringLiteral("FILERENAMED");
    case WM_DOC_ITEMCOPIED:
        return QStringLiteral("ITEMCOPIED");
    case WM_DOC_FOLDERRENAMED:
        return QStringLiteral("FOLDERRENAMED");
    case WM_DOC_FILEREMOVED:
        return QStringLiteral("FILEREMOVED");
    case WM_DOC_FOLDERREMOVED:
        return QStringLiteral("FOLDERREMOVED");
    case WM_DOC_RELOAD:
        return QStringLiteral("RELOAD");
    case WM_DOC_FILECUT:
        return QStringLiteral("FILECUT");
    case WM_DOC_FILEUNCUT:
        return QStringLiteral("FILEUNCUT");
    case WM_DOC_FOLDERCUT:
        return QStringLiteral("FOLDERCUT");
    case WM_DOC_FOLDERUNCUT:
        return QStringLiteral("FOLDERUNCUT");
    case WM_DOC_MODIFIED:
        return QStringLiteral("MODIFIED");
    }
    // A value that is none of the constants shows as its hexadecimal number, so a failed
    // comparison still tells which message came.
    return QString::number(message, 16);
}

// Compares with the thread the application object belongs to, so that object has to exist when an
// event arrives.
bool OnApplicationThread() {
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// The application object the UI-thread calls and the progress runner need,
// in a home of its own so that the test run leaves nothing in the shared one.
class ApplicationEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        // The home is entered before the application object is made, so that the object starts out
        // in it.
        EnterProcessHome();
        // Qt keeps references to argc and argv as long as the application object lives, so they
        // must outlast this function.
        static int argc = 1;
        static char name[] = "boxmoor_document_tests";
        static char* argv[] = {name, nullptr};
        m_app = MakeTestApplication(argc, argv);
    }
    void TearDown() override {
        // The doubles are taken out while the application object still exists.
        InstallServices({});
        m_app.reset();
    }

private:
    std::unique_ptr<QCoreApplication> m_app;
};

// Registers the environment during static initialization, before the tests are run. GoogleTest
// owns the object and deletes it; the pointer is here only to give the call a place.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

// The bar a surface shows, recorded only as far as the tests look.
class RecordingSurface final : public IProgressSurface {
public:
    // Holds a reference to the runner; Run makes the surface on its stack, so it never outlives
    // it.
    explicit RecordingSurface(RecordingProgressRunner& runner) : m_runner(runner) {}

    void SetControlText(ProgressControl text, const QString& value) override {
        if (text == ProgressControl::StatusText)
            m_runner.statusTexts.append(value);
    }
    void SetBarRange(ProgressControl, std::int32_t, std::int32_t) override {}
    void SetBarPos(ProgressControl, std::int32_t) override {}
    void SetMarquee(bool) override {}
    void SetWindowTitle(const QString& title) override { m_runner.titles.append(title); }
    void SetCancelEnabled(bool) override {}
    bool ParentVisible() const override { return false; }
    WindowRef AsOwner() const override { return {}; }

private:
    RecordingProgressRunner& m_runner;
};

} // namespace

// Flattens the event variant into one plain record. A path the event does not have stays empty,
// which Lines relies on.
RecordedChange Recorded(const DocEvent& event) {
    RecordedChange change;
    change.message = MessageOf(event);
    const auto file = [&](const doc::FileAdded& added) {
        change.path = added.path.Str();
        change.fileInfo = added;
    };
    // For events with two paths: the old or source path goes first, the new one second.
    const auto two = [&](const ItemPath& first, const ItemPath& second) {
        change.path = first.Str();
        change.secondPath = second.Str();
    };
    // An exact overload wins over the generic one at the end, which takes the events with a single
    // path member. An event type without such a member needs a case of its own, as Reload has, or
    // this does not compile.
    std::visit(Overloaded{
                   [&](const doc::FileAdded& added) { file(added); },
                   [&](const doc::FileChanged& changed) { file(changed.file); },
                   [&](const doc::FileRenamed& renamed) { two(renamed.from, renamed.to); },
                   [&](const doc::FolderRenamed& renamed) { two(renamed.from, renamed.to); },
                   [&](const doc::ItemCopied& copied) { two(copied.source, copied.copy); },
                   [](const doc::Reload&) {},
                   [&](const auto& single) { change.path = single.path.Str(); },
               },
               event);
    return change;
}

void RecordingView::OnDocumentEvents(std::span<const DocEvent> events) {
    // Counted before the loop, so the first batch is number 1 and all events of one call share
    // their number.
    ++batches;
    for (const DocEvent& event : events) {
        // The thread is noted here, at delivery, because it cannot be told later from the event.
        entries.push_back({Recorded(event), OnApplicationThread(), batches});
        // The event is already in entries when the callback runs. The callback gets a reference
        // into that vector, which is valid only until entries grows or is cleared.
        if (onNotify)
            onNotify(entries.back().notification);
    }
}

void RecordingView::OnUpdate(IDocView*, int hint) {
    updateHints.push_back(hint);
}

// An event with two paths gives a line such as "FILERENAMED \a.txt \b.txt"; a reload has no path
// and gives just "RELOAD".
QStringList RecordingView::Lines() const {
    QStringList lines;
    for (const Entry& entry : entries) {
        QString line = MessageName(entry.notification.message);
        if (!entry.notification.path.isEmpty())
            line += u' ' + entry.notification.path;
        if (!entry.notification.secondPath.isEmpty())
            line += u' ' + entry.notification.secondPath;
        lines.append(line);
    }
    return lines;
}

int ScriptedMessageBoxes::Show(const WindowRef&, const QString& text, const QString& caption,
                               MessageBoxType type) {
    // Recorded before the answer is chosen, so boxes the test did not script are found here too.
    shown.push_back({caption, text, type});
    if (answers.empty())
        return MessageBoxSafeAnswer(type);
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

// The archive size is not recorded; only the name and the size on disk are.
int ScriptedReplaceQuestion::Ask(const QString& name, std::uint64_t, std::uint64_t diskSize) {
    asked.append(name);
    diskSizes.push_back(diskSize);
    if (answers.empty())
        return IDNO;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

// An unset choice is handed back as no folder at all.
std::optional<QString> FakeFolderBrowser::BrowseForFolder(const WindowRef&, const QString& title) {
    titles.append(title);
    return choice;
}

LaunchResult FakeFileLauncher::OpenWithAssociatedProgram(const QString& path) {
    opened.append(path);
    QFile file(path);
    // A file that cannot be read adds an empty entry, so contents and opened keep the same
    // indexes.
    contents.push_back(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    return result;
}

// A start that is set to fail is not recorded, so openedInEditor lists only the files an editor
// got.
bool FakeFileLauncher::OpenWithTextEditor(const QString& path) {
    if (!editorStarts)
        return false;
    openedInEditor.append(path);
    return true;
}

// Blocks the caller as a modal window would, while the event loop keeps posted calls running, and
// returns the code the job ended with.
int RecordingProgressRunner::Run(IProgressJob& job, ProgressKind kind, const WindowRef&) {
    kinds.push_back(kind);
    RecordingSurface surface(*this);
    ProgressSession session(job, surface);
    // The session lives on this stack frame; PressCancel reaches it through this pointer, which is
    // cleared again once the loop has ended.
    m_running = &session;
    QEventLoop loop;
    int endCode = 0;
    // Quitting has an effect only on a loop that is already running, so the end must be reported
    // through exec below and not from within Start.
    session.Start([&](int code) {
        endCode = code;
        loop.quit();
    });
    loop.exec();
    m_running = nullptr;
    return endCode;
}

void RecordingProgressRunner::PressCancel() {
    // Without a running job there is nothing to cancel, and the call does nothing.
    if (m_running)
        m_running->Cancel();
}

void DocumentTest::SetUp() {
    ASSERT_TRUE(m_scratch.isValid());
    // As the program does at start, so that saves can build their CRC data file.
    ASSERT_TRUE(SetUpTempFolder(AppTempFolderPath()));
    auto boxes = std::make_unique<ScriptedMessageBoxes>();
    auto replace = std::make_unique<ScriptedReplaceQuestion>();
    auto browser = std::make_unique<FakeFolderBrowser>();
    auto launcher = std::make_unique<FakeFileLauncher>();
    auto progress = std::make_unique<RecordingProgressRunner>();
    // The plain pointers are taken before ownership moves into the services; through them a test
    // fills in answers and reads what was recorded.
    m_boxes = boxes.get();
    m_replace = replace.get();
    m_browser = browser.get();
    m_launcher = launcher.get();
    m_progress = progress.get();
    PlatformServices services;
    services.messageBoxes = std::move(boxes);
    services.replaceQuestion = std::move(replace);
    services.folderBrowser = std::move(browser);
    services.fileLauncher = std::move(launcher);
    services.progressRunner = std::move(progress);
    InstallServices(std::move(services));
    // The batch state is shared by the whole test binary, so it is reset here and again in
    // TearDown.
    AppBatchState().SetSilent(false);
    AppBatchState().SetResultCode(S_OK);
    m_doc.AddView(&m_view);
}

void DocumentTest::TearDown() {
    // The view goes first, so that closing the document no longer reports to it.
    m_doc.RemoveView(&m_view);
    // The document closes before the temporary folder is emptied and while the doubles are still
    // there to answer it.
    m_doc.CloseDocument();
    // What a test put into the shared temporary folder itself goes too.
    for (const QFileInfo& entry :
         QDir(AppTempFolderPath()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
        entry.isDir() ? QDir(entry.filePath()).removeRecursively()
                      : QFile::remove(entry.filePath());
    // The installed services own the doubles, so m_boxes and the other plain pointers must not be
    // used after this.
    InstallServices({});
    AppBatchState().SetSilent(false);
    AppBatchState().SetResultCode(S_OK);
}

DocumentServices DocumentTest::TestServices() {
    DocumentServices services = AppDocumentServices();
    // The return type is spelled out because a lambda would otherwise return a copy of the
    // settings. It captures the fixture, so m_settings has to be declared before m_doc, which
    // receives these services on construction.
    services.settings = [this]() -> SettingsStore& { return m_settings; };
    services.mainWindow = [] { return WindowRef(); };
    return services;
}

QString DocumentTest::Scratch(const QString& relativePath) const {
    return relativePath.isEmpty() ? m_scratch.path() : m_scratch.filePath(relativePath);
}

QString DocumentTest::WriteFile(const QString& relativePath, const QByteArray& content) const {
    const QString path = Scratch(relativePath);
    // Opening a file for writing does not create its folders, so they are made first.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // An ASSERT cannot be used in a function that returns a value, so a failure is recorded and
    // the path is returned all the same.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
    // The file is closed when this function returns, so the caller finds the full content on disk.
    return path;
}

QString DocumentTest::MakeFolder(const QString& relativePath) const {
    const QString path = Scratch(relativePath);
    QDir().mkpath(path);
    return path;
}

// Goes straight to the archive and not through an edit of the document. The content is first
// written to disk, because the archive takes a file path.
void DocumentTest::AddToArchive(const QString& archivePath, const QByteArray& content) {
    // The number runs on through the whole test binary, so each source file gets its own name,
    // such as added/1, whatever its archive path is.
    static int counter = 0;
    const QString disk = WriteFile(QStringLiteral("added/%1").arg(++counter), content);
    ASSERT_GE(
        m_doc.GetArchive()->AddFile(archivePath.toStdU16String(), disk::ToEngine(disk), 0, nullptr),
        0);
}

bool DocumentTest::Copy(const QString& source, const QString& destination, const QStringList& files,
                        DropEffect effect) {
    // Describes the items as a drag within the program would: their number and the folder they
    // come from.
    BoxmoorInProcInfo info;
    info.count = static_cast<std::uint32_t>(files.size());
    info.sourceFolder = source;
    return m_doc.CopyItems(info, source, destination, files, effect);
}

} // namespace boxmoor::test
