#pragma once

#include "document/BoxmoorDoc.h"
#include "platform/FileLauncher.h"
#include "platform/FolderBrowser.h"
#include "platform/MessageBox.h"
#include "platform/ProgressRunner.h"
#include "platform/ReplaceQuestion.h"
#include "platform/Settings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

// Readable failure output for Qt texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

class QCoreApplication;

namespace boxmoor::test {

// The application object of the test binary: a QCoreApplication for the
// document alone, a QGuiApplication where a test needs the clipboard.
std::unique_ptr<QCoreApplication> MakeTestApplication(int& argc, char** argv);

// An event as the tests compare it: its message id and the paths it names
// (empty where it names none).
struct RecordedChange {
    DocMessage message = WM_DOC_RELOAD;
    QString path;
    QString secondPath;
    doc::FileAdded fileInfo; // of a file added or changed
};
RecordedChange Recorded(const DocEvent& event);

// A view that keeps every event, the batch it came in, and whether it came
// on the UI thread.
class RecordingView final : public IDocView {
public:
    struct Entry {
        RecordedChange notification;
        bool onUiThread = false;
        int batch = 0; // counts from 1
    };
    void OnDocumentEvents(std::span<const DocEvent> events) override;
    void OnUpdate(IDocView* sender, int hint) override;

    // "message path [secondPath]" lines, for comparing whole sequences.
    QStringList Lines() const;
    // Runs on each event after it was recorded.
    std::function<void(const RecordedChange&)> onNotify;
    std::vector<Entry> entries;
    std::vector<int> updateHints;
    int batches = 0;
};

// A frame that counts the document's modified notices, which are posted:
// they arrive when the posted calls run.
class CountingFrame final : public IDocFrame {
public:
    void OnDocumentModified(CBoxmoorDoc& document) override {
        ++calls;
        lastFlag = document.IsModified();
    }
    int calls = 0;
    bool lastFlag = false;
};

struct ShownBox {
    QString caption;
    QString text;
    MessageBoxType type;
};

class ScriptedMessageBoxes final : public IMessageBoxService {
public:
    int Show(const WindowRef& owner, const QString& text, const QString& caption,
             MessageBoxType type) override;
    std::deque<int> answers; // when empty: the box's declining answer
    std::vector<ShownBox> shown;
};

class ScriptedReplaceQuestion final : public IReplaceQuestion {
public:
    int Ask(const QString& name, std::uint64_t archiveSize, std::uint64_t diskSize) override;
    std::deque<int> answers; // when empty: No
    QStringList asked;
    std::vector<std::uint64_t> diskSizes;
};

class FakeFolderBrowser final : public IFolderBrowser {
public:
    std::optional<QString> BrowseForFolder(const WindowRef& owner, const QString& title) override;
    std::optional<QString> choice;
    QStringList titles;
};

class FakeFileLauncher final : public IFileLauncher {
public:
    LaunchResult OpenWithAssociatedProgram(const QString& path) override;
    QString TextEditorName() override { return editorName; }
    bool OpenWithTextEditor(const QString& path) override;
    LaunchResult result = LaunchResult::Launched;
    QString editorName = QStringLiteral("gedit");
    bool editorStarts = true;
    QStringList opened;
    QStringList openedInEditor;
    // The content of each opened file at the moment it was handed over.
    std::vector<QByteArray> contents;
};

// Runs the work on a worker thread behind a surface that records what the
// operation showed.
class RecordingProgressRunner final : public IProgressRunner {
public:
    int Run(IProgressJob& job, ProgressKind kind, const WindowRef& parent) override;
    // The Cancel button of the running window; UI thread.
    void PressCancel();
    std::vector<ProgressKind> kinds;
    QStringList titles;
    QStringList statusTexts;

private:
    ProgressSession* m_running = nullptr;
};

// Every test gets fresh doubles of the platform services, a non-silent run
// with result code 0, and a scratch folder.
class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a disk file below the scratch folder (folders made as needed)
    // and returns its absolute path.
    QString WriteFile(const QString& relativePath, const QByteArray& content) const;
    QString MakeFolder(const QString& relativePath) const;
    QString Scratch(const QString& relativePath = {}) const;
    // Adds the disk file to the archive at the archive path.
    void AddToArchive(const QString& archivePath, const QByteArray& content);
    // Copies or moves archive items into the destination folder as a drag
    // of them from the source folder within the program does.
    bool Copy(const QString& source, const QString& destination, const QStringList& files,
              DropEffect effect);

    // The document's services in a test: the program's (the platform
    // services SetUp installs, the console ones in a silent run), with the
    // test's own settings and no main window.
    DocumentServices TestServices();

    QTemporaryDir m_scratch;
    SettingsStore m_settings{Scratch(QStringLiteral("settings.conf"))};
    ScriptedMessageBoxes* m_boxes = nullptr;
    ScriptedReplaceQuestion* m_replace = nullptr;
    FakeFolderBrowser* m_browser = nullptr;
    FakeFileLauncher* m_launcher = nullptr;
    RecordingProgressRunner* m_progress = nullptr;
    // Copies settle soon after their programs' last write: the write-back
    // tests wait for the document's questions, and for no quiet interval
    // longer than needed.
    CBoxmoorDoc m_doc{TestServices(), std::chrono::milliseconds(200)};
    RecordingView m_view;
};

} // namespace boxmoor::test
