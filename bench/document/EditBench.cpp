// Times the document's copy and delete of many files inside one archive,
// at 10,000 and 100,000 files, with the list and the tree view following
// the notifications as in the window (offscreen). The peer is the archive
// object alone doing the same copies and removals, with no views and no
// free-name search: the floor the document's work sits on. Undo and redo of
// the file delete are timed too, with the memory the history keeps for it
// (resident size grown by the delete, per file): its nodes, never file data;
// and the opening of a folder whose files are all cut.
#include "app/AppDocumentServices.h"
#include "document/ArchivePaths.h"
#include "document/BoxmoorDoc.h"
#include "document/DiskPaths.h"
#include "engine/IArchiveFile.h"
#include "platform/Settings.h"
#include "views/ArchiveListView.h"
#include "views/ArchiveTreeView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace boxmoor {
namespace {

// A failed call would time nothing: the run stops and says so.
void MustSucceed(HRESULT result) {
    if (FAILED(result)) {
        std::fprintf(stderr, "edit benchmark: an archive call failed (0x%08X)\n",
                     static_cast<unsigned>(result));
        std::exit(1); // NOLINT(concurrency-mt-unsafe): the benchmark runs on one thread
    }
}

QString FileName(int i) {
    return QStringLiteral("texture%1.tga").arg(i, 6, 10, QLatin1Char('0'));
}

QStringList SourcePaths(int count) {
    QStringList paths;
    paths.reserve(count);
    for (int i = 0; i < count; ++i)
        paths.append(QStringLiteral("\\Src\\") + FileName(i));
    return paths;
}

bool Fill(IArchiveFile& archive, const QString& diskFile, int count) {
    const std::u16string disk = disk::ToEngine(diskFile);
    for (const QString& path : SourcePaths(count)) {
        if (FAILED(archive.AddFile(paths::ToWide(path), disk, 0, nullptr)))
            return false;
    }
    return true;
}

double Seconds(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

struct Figures {
    double copy = 0;             // N files into an empty folder
    double copyClash = 0;        // the same N again: every one gets a "Copy of" name
    double deleteFiles = 0;      // the N files of the source, one call
    double deleteFolder = 0;     // the folder of 2N copies, one call
    double undoDelete = 0;       // the file delete taken back
    double redoDelete = 0;       // and done again
    double keptBytesPerFile = 0; // resident size the delete's step added, per file
    double listCut = 0;          // the source folder opened with all its files cut
};

// The resident size of this process in bytes.
double ResidentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096.0 : 0;
}

Figures DocumentRun(const QString& diskFile, int count, SettingsStore& settings) {
    CBoxmoorDoc document(AppDocumentServices());
    Figures figures;
    if (!Fill(*document.GetArchive(), diskFile, count))
        return figures;
    CArchiveTreeView tree(&document);
    CArchiveListView list(&document, settings);
    tree.OnInitialUpdate();
    list.OnInitialUpdate();
    const QStringList files = SourcePaths(count);
    BoxmoorInProcInfo info{0, static_cast<std::uint32_t>(count), QStringLiteral("\\Src\\")};
    const QString destination = QStringLiteral("\\Dst\\");
    document.NavigateTo(destination); // the list shows the copies arrive
    figures.copy = Seconds(
        [&] { document.CopyItems(info, info.sourceFolder, destination, files, DROPEFFECT_COPY); });
    figures.copyClash = Seconds(
        [&] { document.CopyItems(info, info.sourceFolder, destination, files, DROPEFFECT_COPY); });
    document.MarkCut(files, {});
    figures.listCut = Seconds([&] { document.NavigateTo(info.sourceFolder); });
    document.ClearCut(files, {});
    // The list shows the rows go.
    const double before = ResidentBytes();
    figures.deleteFiles = Seconds([&] { document.DeleteItems(files, {}); });
    figures.keptBytesPerFile = (ResidentBytes() - before) / count;
    figures.undoDelete = Seconds([&] { document.Undo(); });
    figures.redoDelete = Seconds([&] { document.Redo(); });
    figures.deleteFolder = Seconds([&] { document.DeleteItems({}, {QStringLiteral("\\Dst\\")}); });
    std::printf("  (check: %d rows left in the list)\n", list.Model().rowCount());
    return figures;
}

Figures EngineRun(const QString& diskFile, int count) {
    std::unique_ptr<IArchiveFile> archive = CreateArchiveFile();
    Figures figures;
    if (!Fill(*archive, diskFile, count))
        return figures;
    const QStringList files = SourcePaths(count);
    figures.copy = Seconds([&] {
        for (const QString& file : files)
            MustSucceed(archive->CopyFile(paths::ToWide(file),
                                          paths::ToWide(QStringLiteral("\\Dst\\") + file.mid(5))));
    });
    figures.copyClash = Seconds([&] {
        for (const QString& file : files)
            MustSucceed(
                archive->CopyFile(paths::ToWide(file),
                                  paths::ToWide(QStringLiteral("\\Dst\\Copy of ") + file.mid(5))));
    });
    figures.deleteFiles = Seconds([&] {
        for (const QString& file : files)
            MustSucceed(archive->RemoveFile(paths::ToWide(file)));
    });
    figures.deleteFolder = Seconds([&] { MustSucceed(archive->RemoveFolder(u"\\Dst\\")); });
    return figures;
}

void Print(const char* who, int count, const Figures& f) {
    std::printf("%-9s %7d files: copy %7.3f s  copy onto clashes %7.3f s  delete files %7.3f s  "
                "delete folder %7.3f s\n",
                who, count, f.copy, f.copyClash, f.deleteFiles, f.deleteFolder);
}

void PrintHistory(int count, const Figures& f) {
    std::printf("history   %7d files: undo delete %7.3f s  redo delete %7.3f s  kept per deleted "
                "file %6.0f bytes (its data: 64 bytes on disk, not read)\n",
                count, f.undoDelete, f.redoDelete, f.keptBytesPerFile);
}

void PrintCut(int count, const Figures& f) {
    std::printf("cut marks %7d files: open their folder with all of them cut %7.3f s\n", count,
                f.listCut);
}

void PrintGrowth(const char* who, const Figures& small, const Figures& large) {
    const auto ratio = [](double a, double b) { return a > 0 ? b / a : 0.0; };
    std::printf("%-9s growth x10 files: copy x%.1f  copy onto clashes x%.1f  delete files x%.1f "
                "(linear is x10)\n",
                who, ratio(small.copy, large.copy), ratio(small.copyClash, large.copyClash),
                ratio(small.deleteFiles, large.deleteFiles));
}

} // namespace
} // namespace boxmoor

int main(int argc, char** argv) {
    using namespace boxmoor;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir scratch;
    const QString diskFile = scratch.filePath(QStringLiteral("data.bin"));
    QFile file(diskFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(64, 'v')) != 64)
        return 1;
    file.close();
    SettingsStore settings(scratch.filePath(QStringLiteral("Boxmoor.conf")));

    Figures document[2];
    Figures engine[2];
    const int counts[2] = {10000, 100000};
    for (int i = 0; i < 2; ++i) {
        document[i] = DocumentRun(diskFile, counts[i], settings);
        Print("document", counts[i], document[i]);
        PrintHistory(counts[i], document[i]);
        PrintCut(counts[i], document[i]);
        engine[i] = EngineRun(diskFile, counts[i]);
        Print("engine", counts[i], engine[i]);
    }
    PrintGrowth("document", document[0], document[1]);
    PrintGrowth("engine", engine[0], engine[1]);
    return 0;
}
