// Fills the list view with a folder of 100,000 files of a real archive of
// 200,000 files and prints the time to the filled model, to the first paint
// and the peak memory. With --peer it does the same with a QStandardItemModel
// holding the same cells, the usual way to fill a Qt view.
#include "document/ArchivePaths.h"
#include "document/BoxmoorDoc.h"
#include "document/DiskPaths.h"
#include "engine/IArchiveFile.h"
#include "platform/Settings.h"
#include "views/ArchiveListView.h"
#include "views/Format.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>

#include <cstdio>
#include <memory>

#include <sys/resource.h>

namespace boxmoor {
namespace {

constexpr int kBigFolderFiles = 100000;
constexpr int kOtherFolders = 100;
constexpr int kFilesPerOtherFolder = 1000;

long PeakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

QString FileName(int i) {
    return QStringLiteral("texture%1.tga").arg(i, 6, 10, QLatin1Char('0'));
}

// Every entry refers to one small disk file; the archive is saved once.
bool BuildArchive(const QString& path) {
    QTemporaryDir scratch;
    const QString source = scratch.filePath(QStringLiteral("data.bin"));
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(64, 'v')) != 64)
        return false;
    file.close();
    const std::u16string disk = disk::ToEngine(source);
    std::unique_ptr<IArchiveFile> archive = CreateArchiveFile();
    for (int i = 0; i < kBigFolderFiles; ++i) {
        if (FAILED(archive->AddFile(paths::ToWide(QStringLiteral("\\Big\\") + FileName(i)), disk)))
            return false;
    }
    for (int folder = 0; folder < kOtherFolders; ++folder) {
        const QString prefix =
            QStringLiteral("\\Other\\d%1\\").arg(folder, 3, 10, QLatin1Char('0'));
        for (int i = 0; i < kFilesPerOtherFolder; ++i) {
            if (FAILED(archive->AddFile(paths::ToWide(prefix + FileName(i)), disk)))
                return false;
        }
    }
    return SUCCEEDED(archive->Save(paths::ToWide(path)));
}

void PaintNow(QWidget& widget) {
    widget.repaint();
    QApplication::processEvents();
}

struct Figures {
    qint64 listingMs = 0; // the document's listing alone, which every fill pays
    qint64 fillMs = 0;
    qint64 paintMs = 0;
    qint64 sortMs = 0;
    qint64 notifiedMs = 0; // rows added one notification at a time, as an import adds them
    qint64 removedMs = 0;  // and removed again from the top, as a Delete of them all does
    long rssBeforeKb = 0;
    int rows = 0;
};

Figures MeasureListView(CBoxmoorDoc& document, SettingsStore& settings, ListMode mode) {
    CArchiveListView view(&document, settings);
    view.SetViewMode(mode);
    view.OnInitialUpdate();
    view.resize(1000, 700);
    view.show();
    PaintNow(view);
    Figures figures;
    figures.rssBeforeKb = PeakRssKb();
    QElapsedTimer timer;
    timer.start();
    document.NavigateTo(QStringLiteral("\\Big\\"));
    figures.fillMs = timer.elapsed();
    figures.rows = view.Model().rowCount();
    PaintNow(view.ActiveItemView());
    figures.paintMs = timer.elapsed();
    timer.restart();
    view.SortByColumn(kColumnName); // descending
    PaintNow(view.ActiveItemView());
    figures.sortMs = timer.elapsed();
    timer.restart();
    document.EnumCurrentFiles([](const DocFileListing&) {});
    figures.listingMs = timer.elapsed();

    document.NavigateTo(QStringLiteral("\\Incoming\\"));
    timer.restart();
    DocNotification added;
    added.message = WM_DOC_FILEADDED;
    for (int i = 0; i < kBigFolderFiles; ++i) {
        added.fileInfo.path = QStringLiteral("\\Incoming\\") + FileName(i);
        added.fileInfo.uncompressedSize = 64;
        document.NotifyViews(added);
    }
    PaintNow(view.ActiveItemView());
    figures.notifiedMs = timer.elapsed();

    timer.restart();
    DocNotification removed;
    removed.message = WM_DOC_FILEREMOVED;
    for (int i = 0; i < kBigFolderFiles; ++i) {
        removed.path = QStringLiteral("\\Incoming\\") + FileName(i);
        document.NotifyViews(removed);
    }
    PaintNow(view.ActiveItemView());
    figures.removedMs = timer.elapsed();
    return figures;
}

// The same cells as items of a QStandardItemModel, read through the same
// listing service, filled before the view sees the model (item by item into
// a shown view takes minutes at this size).
Figures MeasureStandardModel(CBoxmoorDoc& document) {
    QTreeView view;
    view.setUniformRowHeights(true);
    view.setRootIsDecorated(false);
    view.resize(1000, 700);
    view.show();
    PaintNow(view);
    Figures figures;
    figures.rssBeforeKb = PeakRssKb();
    QElapsedTimer timer;
    timer.start();
    document.NavigateTo(QStringLiteral("\\Big\\"));
    // Left to the end of the process: its destructor alone takes minutes at
    // this size.
    auto* model = new QStandardItemModel(0, kListColumnCount);
    document.EnumCurrentFiles([&](const DocFileListing& file) {
        model->appendRow({new QStandardItem(file.name),
                          new QStandardItem(QStringLiteral("TGA File")),
                          new QStandardItem(FormatSizeWhole(file.size)),
                          new QStandardItem(FormatSizeWhole(file.storedSize)),
                          new QStandardItem(FormatRatio(file.size, file.storedSize).text),
                          new QStandardItem(QString::number(file.level))});
    });
    view.setModel(model);
    figures.fillMs = timer.elapsed();
    figures.rows = model->rowCount();
    PaintNow(view);
    figures.paintMs = timer.elapsed();
    timer.restart();
    model->sort(0, Qt::DescendingOrder);
    PaintNow(view);
    figures.sortMs = timer.elapsed();
    view.setModel(nullptr);
    return figures;
}

} // namespace
} // namespace boxmoor

int main(int argc, char** argv) {
    using namespace boxmoor;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr,
                     "usage: %s ARCHIVE [--peer | --mode N]\n"
                     "Builds ARCHIVE when it does not exist yet. N is the list's mode:\n"
                     "0 icons, 1 details (the default), 2 small icons, 3 list, 4 tiles.\n",
                     argv[0]);
        return 2;
    }
    const QString archivePath = args.at(1);
    const bool peer = args.contains(QStringLiteral("--peer"));
    const qsizetype modeArgument = args.indexOf(QStringLiteral("--mode"));
    const int mode =
        modeArgument > 0 && modeArgument + 1 < args.size() ? args.at(modeArgument + 1).toInt() : 1;
    if (mode < 0 || mode > static_cast<int>(ListMode::Tile)) {
        std::fprintf(stderr, "no such mode: %d\n", mode);
        return 2;
    }
    if (!QFileInfo::exists(archivePath)) {
        QElapsedTimer timer;
        timer.start();
        if (!BuildArchive(archivePath)) {
            std::fprintf(stderr, "cannot build %s\n", qPrintable(archivePath));
            return 1;
        }
        std::printf("built %s in %lld ms\n", qPrintable(archivePath), timer.elapsed());
    }
    QTemporaryDir scratch;
    SettingsStore settings(scratch.filePath(QStringLiteral("Boxmoor.conf")));
    CBoxmoorDoc document;
    QElapsedTimer timer;
    timer.start();
    if (!document.OpenDocumentFile(archivePath) || !document.GetArchive() ||
        FAILED(document.GetArchive()->FolderExists(u"\\Big\\"))) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(archivePath));
        return 1;
    }
    const qint64 openMs = timer.elapsed();
    const Figures figures = peer ? MeasureStandardModel(document)
                                 : MeasureListView(document, settings, static_cast<ListMode>(mode));
    std::printf("%-26s rows %d  open %lld ms  filled %lld ms  first paint %lld ms  sort %lld ms  "
                "peak RSS %ld MB (%ld MB before the fill)\n",
                peer ? "QStandardItemModel (peer)"
                     : qPrintable(QStringLiteral("CArchiveListView mode %1").arg(mode)),
                figures.rows, openMs, figures.fillMs, figures.paintMs, figures.sortMs,
                PeakRssKb() / 1024, figures.rssBeforeKb / 1024);
    if (!peer)
        std::printf("%-26s the document's listing of the folder alone: %lld ms; "
                    "%d rows added one notification each: %lld ms, removed: %lld ms\n",
                    "", figures.listingMs, kBigFolderFiles, figures.notifiedMs, figures.removedMs);
    return figures.rows == boxmoor::kBigFolderFiles ? 0 : 1;
}
