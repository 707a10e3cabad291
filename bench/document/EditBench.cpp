// Times the document's large edits with the window's list and tree views
// attached (offscreen), at 10,000 and 100,000 files (and 1,000,000 with
// --large), in one folder and in a tree of folders of 1,000 files: import
// from disk, deletes of all files and of every other one with their undo and
// redo, copies onto free and onto clashing names, a move between folders,
// and the enable rules of one idle tick with every row selected. Peers: the
// same import without views, and the paste of 10,000 disk files as separate
// file URIs beside the paste of their folder. Each figure comes with the
// peak resident size during the operation, and each operation with how it
// grows from one size to the next (linear is x10).
#include "app/AppDocumentServices.h"
#include "document/BoxmoorDoc.h"
#include "document/InProcTransfer.h"
#include "platform/Settings.h"
#include "resources/Menus.h"
#include "views/ArchiveListView.h"
#include "views/ArchiveTreeView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

namespace boxmoor {
namespace {

constexpr int kFilesPerTreeFolder = 1000;
constexpr int kPastedFiles = 10000;

enum class Shape { OneFolder, Tree };

const char* ShapeName(Shape shape) {
    return shape == Shape::OneFolder ? "folder" : "tree";
}

QString FileName(int i) {
    return QStringLiteral("texture%1.tga").arg(i, 7, 10, QLatin1Char('0'));
}

// Where file i lies below the imported folder, '\' separated.
QString RelativePath(Shape shape, int i) {
    if (shape == Shape::OneFolder)
        return FileName(i);
    return QStringLiteral("d%1\\").arg(i / kFilesPerTreeFolder, 4, 10, QLatin1Char('0')) +
           FileName(i);
}

// Empty disk files: the import's work is the archive's and the views', not
// the disk's.
bool MakeDiskFiles(const QString& root, Shape shape, int count, const QString& prefix = {}) {
    for (int i = 0; i < count; ++i) {
        QString relative = RelativePath(shape, i);
        relative.replace(u'\\', u'/');
        const QString path = root + u'/' + prefix + relative;
        if (shape == Shape::Tree && i % kFilesPerTreeFolder == 0)
            QDir().mkpath(path.left(path.lastIndexOf(u'/')));
        const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_WRONLY, 0644);
        if (fd < 0)
            return false;
        ::close(fd);
    }
    return true;
}

struct Measure {
    double seconds = 0;
    double peakMB = 0;
};

// The peak resident size is reset before each operation (clear_refs 5),
// after the heap gave back what earlier operations freed, so that each figure
// is the operation's own peak.
void ResetPeak() {
    malloc_trim(0);
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

double PeakMB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

Measure Time(const std::function<void()>& work) {
    ResetPeak();
    QElapsedTimer timer;
    timer.start();
    work();
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    return {seconds, PeakMB()};
}

// Results by operation name, in the order they were first made.
class Table {
public:
    void Add(const std::string& op, int count, Measure measure) {
        if (m_rows.find(op) == m_rows.end())
            m_order.push_back(op);
        m_rows[op][count] = measure;
    }
    void Print(const char* title, const std::vector<int>& counts) const {
        std::printf("\n%s\n%-40s", title, "operation");
        for (const int count : counts)
            std::printf(" %9d files (s, MB)", count);
        for (std::size_t i = 1; i < counts.size(); ++i)
            std::printf("  growth x%d", counts[i] / counts[i - 1]);
        std::printf("\n");
        for (const std::string& op : m_order) {
            const auto& row = m_rows.at(op);
            std::printf("%-40s", op.c_str());
            for (const int count : counts) {
                const auto found = row.find(count);
                if (found == row.end())
                    std::printf(" %24s", "-");
                else
                    std::printf(" %12.3f %11.0f", found->second.seconds, found->second.peakMB);
            }
            for (std::size_t i = 1; i < counts.size(); ++i) {
                const auto small = row.find(counts[i - 1]);
                const auto large = row.find(counts[i]);
                if (small == row.end() || large == row.end() || small->second.seconds <= 0)
                    std::printf("  %10s", "-");
                else
                    std::printf("  %9.1fx", large->second.seconds / small->second.seconds);
            }
            std::printf("\n");
        }
        std::fflush(stdout);
    }

private:
    std::vector<std::string> m_order;
    std::map<std::string, std::map<int, Measure>> m_rows;
};

void CollectCommands(std::span<const res::MenuItem> items, std::vector<int>& out) {
    for (const res::MenuItem& item : items) {
        if (item.kind == res::MenuItem::Kind::Command)
            out.push_back(item.command);
        else if (item.kind == res::MenuItem::Kind::Submenu)
            CollectCommands(item.items, out);
    }
}

// A document with the window's two views, the list showing folder.
struct Window {
    Window(SettingsStore& settings, bool withViews) {
        if (!withViews)
            return;
        tree = std::make_unique<CArchiveTreeView>(&document);
        list = std::make_unique<CArchiveListView>(&document, settings);
        tree->OnInitialUpdate();
        list->OnInitialUpdate();
    }
    void SelectAll() {
        QItemSelectionModel& selection = list->Selection();
        const QAbstractItemModel& model = *selection.model();
        if (model.rowCount() > 0)
            selection.select(
                QItemSelection(model.index(0, 0), model.index(model.rowCount() - 1, 0)),
                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    CBoxmoorDoc document{AppDocumentServices()};
    std::unique_ptr<CArchiveTreeView> tree;
    std::unique_ptr<CArchiveListView> list;
};

void MustHold(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "edit benchmark: %s failed\n", what);
        std::exit(1); // NOLINT(concurrency-mt-unsafe): the benchmark runs on one thread
    }
}

QStringList ArchivePaths(const QString& folder, Shape shape, int count, int step, int first) {
    QStringList paths;
    for (int i = first; i < count; i += step)
        paths.append(folder + RelativePath(shape, i));
    return paths;
}

void RunWithViews(Table& table, SettingsStore& settings, const QString& disk, Shape shape,
                  int count) {
    Window window(settings, true);
    CBoxmoorDoc& doc = window.document;
    const QString src = QStringLiteral("\\src\\");
    // The list shows the folder the files arrive in (for the tree, its
    // folders).
    doc.NavigateTo(src);
    table.Add("import from disk", count, Time([&] {
                  MustHold(doc.ImportDiskItems(
                               QStringLiteral("\\"),
                               {QUrl::fromLocalFile(disk + QStringLiteral("/src"))}) == S_OK,
                           "the import");
              }));
    const QStringList all = ArchivePaths(src, shape, count, 1, 0);
    const QStringList odd = ArchivePaths(src, shape, count, 2, 1);

    window.SelectAll();
    std::vector<int> commands;
    CollectCommands(res::LoadMenu(res::MenuId::Main), commands);
    constexpr int kTicks = 20;
    const Measure ticks = Time([&] {
        for (int tick = 0; tick < kTicks; ++tick) {
            for (const int command : commands)
                (void)window.list->QueryCommand(command);
            doc.OnIdle();
        }
    });
    table.Add("idle tick, all rows selected (ms)", count,
              {ticks.seconds * 1000 / kTicks, ticks.peakMB});

    for (const auto& [name, chosen] :
         {std::pair{"every other file", odd}, std::pair{"all files", all}}) {
        const QStringList& files = chosen; // a lambda may not capture a binding (clang 14)
        if (shape == Shape::OneFolder)
            window.SelectAll();
        table.Add(std::string("delete ") + name, count,
                  Time([&] { MustHold(doc.DeleteItems(files, {}), "the delete"); }));
        table.Add(std::string("  undo of delete ") + name, count,
                  Time([&] { MustHold(doc.Undo(), "undo"); }));
        table.Add(std::string("  redo of delete ") + name, count,
                  Time([&] { MustHold(doc.Redo(), "redo"); }));
        MustHold(doc.Undo(), "undo"); // every file back for the next one
    }

    const QString dst = QStringLiteral("\\dst\\");
    doc.NavigateTo(dst); // the list shows the copies arrive
    QStringList packed;
    for (int i = 0; i < count; ++i)
        packed.append(src + RelativePath(shape, i));
    const BoxmoorInProcInfo info{0, static_cast<std::uint32_t>(count), src};
    table.Add("copy onto free names", count, Time([&] {
                  MustHold(doc.CopyItems(info, src, dst, packed, DROPEFFECT_COPY), "the copy");
              }));
    table.Add("copy onto clashing names", count, Time([&] {
                  MustHold(doc.CopyItems(info, src, dst, packed, DROPEFFECT_COPY), "the copy");
              }));
    const QString moved = QStringLiteral("\\moved\\");
    doc.NavigateTo(src); // the list shows the files leave
    table.Add("move to another folder", count, Time([&] {
                  MustHold(doc.CopyItems(info, src, moved, packed, DROPEFFECT_MOVE), "the move");
                  MustHold(doc.RemoveMovedItems(all, {}), "the move's removal");
              }));
}

// The same import and deletes without views: what the views add.
void RunPeers(Table& table, SettingsStore& settings, const QString& disk, Shape shape, int count) {
    Window window(settings, false);
    CBoxmoorDoc& doc = window.document;
    table.Add("import from disk, no views (peer)", count, Time([&] {
                  MustHold(doc.ImportDiskItems(
                               QStringLiteral("\\"),
                               {QUrl::fromLocalFile(disk + QStringLiteral("/src"))}) == S_OK,
                           "the import");
              }));
    const QString src = QStringLiteral("\\src\\");
    table.Add("delete every other file, no views (peer)", count, Time([&] {
                  MustHold(doc.DeleteItems(ArchivePaths(src, shape, count, 2, 1), {}),
                           "the delete");
              }));
    MustHold(doc.Undo(), "undo");
    table.Add("delete all files, no views (peer)", count, Time([&] {
                  MustHold(doc.DeleteItems(ArchivePaths(src, shape, count, 1, 0), {}),
                           "the delete");
              }));
}

// 10,000 more disk files pasted into the folder that holds count files:
// as one folder, and as 10,000 file URIs.
void RunPastes(Table& table, SettingsStore& settings, const QString& disk, int count) {
    QList<QUrl> files;
    for (int i = 0; i < kPastedFiles; ++i)
        files.append(QUrl::fromLocalFile(disk + QStringLiteral("/more/extra-") + FileName(i)));
    for (const bool asFiles : {false, true}) {
        Window window(settings, true);
        CBoxmoorDoc& doc = window.document;
        MustHold(doc.ImportDiskItems(QStringLiteral("\\"),
                                     {QUrl::fromLocalFile(disk + QStringLiteral("/src"))}) == S_OK,
                 "the import");
        doc.NavigateTo(QStringLiteral("\\src\\"));
        const QList<QUrl> items =
            asFiles ? files : QList<QUrl>{QUrl::fromLocalFile(disk + QStringLiteral("/more"))};
        table.Add(asFiles ? "paste 10,000 file URIs into it" : "paste their folder into it (peer)",
                  count, Time([&] {
                      MustHold(doc.ImportDiskItems(QStringLiteral("\\src\\"), items) == S_OK,
                               "the paste");
                  }));
    }
}

} // namespace
} // namespace boxmoor

int main(int argc, char** argv) {
    using namespace boxmoor;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<int> counts = {10000, 100000};
    bool onlyFolder = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--large") == 0)
            counts.push_back(1000000);
        else if (std::strcmp(argv[i], "--folder-only") == 0)
            onlyFolder = true;
    }
    QTemporaryDir scratch;
    SettingsStore settings(scratch.filePath(QStringLiteral("Boxmoor.conf")));
    for (const Shape shape : {Shape::OneFolder, Shape::Tree}) {
        if (onlyFolder && shape == Shape::Tree)
            break;
        Table table;
        for (const int count : counts) {
            const QString disk = scratch.filePath(
                QStringLiteral("%1-%2").arg(QString::fromLatin1(ShapeName(shape))).arg(count));
            MustHold(
                QDir().mkpath(disk + QStringLiteral("/src")) &&
                    QDir().mkpath(disk + QStringLiteral("/more")) &&
                    MakeDiskFiles(disk + QStringLiteral("/src"), shape, count) &&
                    (shape == Shape::Tree || MakeDiskFiles(disk + QStringLiteral("/more"), shape,
                                                           kPastedFiles, QStringLiteral("extra-"))),
                "making the disk files");
            RunWithViews(table, settings, disk, shape, count);
            RunPeers(table, settings, disk, shape, count);
            if (shape == Shape::OneFolder)
                RunPastes(table, settings, disk, count);
            QDir(disk).removeRecursively();
            std::fprintf(stderr, "edit benchmark: %s of %d files done\n", ShapeName(shape), count);
        }
        table.Print(shape == Shape::OneFolder
                        ? "One folder (seconds, peak resident MB)"
                        : "A tree of folders of 1,000 files (seconds, peak resident MB)",
                    counts);
    }
    return 0;
}
