// Fills the list view with a folder of 100,000 files of a real archive of
// 200,000 files and prints the time to the filled model, to the first paint
// and the peak memory. With --peer it does the same with a QStandardItemModel
// holding the same cells, the usual way to fill a Qt view. Both runs also
// time each key typed into a filter: the list's own, and a
// QSortFilterProxyModel over the peer's items.
#include "app/AppDocumentServices.h"
#include "document/ArchivePaths.h"
#include "document/BoxmoorDoc.h"
#include "document/DiskPaths.h"
#include "document/TempFolderSetup.h"
#include "engine/IArchiveFile.h"
#include "platform/QtText.h"
#include "platform/Settings.h"
#include "platform/TempFolder.h"
#include "views/ArchiveListView.h"
#include "views/Format.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace boxmoor {
namespace {

constexpr int kBigFolderFiles = 100000;

long PeakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

QString FileName(int i) {
    return QStringLiteral("texture%1.tga").arg(i, 6, 10, QLatin1Char('0'));
}

// One big folder and many ordinary ones of an archive to fill the list from.
struct ArchiveShape {
    QString bigFolder;
    int bigFolderFiles;
    QString otherFolderPattern; // %1: the folder's number
    int otherFolders;
    int filesPerOtherFolder;
};

// The archive of the in-process runs: 200,000 files.
const ArchiveShape kListShape{QStringLiteral("\\Big\\"), kBigFolderFiles,
                              QStringLiteral("\\Other\\d%1\\"), 100, 1000};
// The archive of the cold start: 1,200,000 files, most in 1,000 folders of
// 1,000 beside the folder of 200,000.
const ArchiveShape kMillionShape{QStringLiteral("\\Big\\"), 200000, QStringLiteral("\\Folder %1\\"),
                                 1000, 1000};

// Names of the usual kinds and lengths, the same for every run.
QString MillionFileName(int i) {
    static const char* const kStems[] = {"terrain_diffuse_", "ambient_wind_loop_", "npc_dialogue_",
                                         "ui_"};
    static const char* const kExtensions[] = {".dds", ".wav", ".txt", ".tga"};
    return QStringLiteral("%1%2%3")
        .arg(QLatin1StringView(kStems[i % 4]))
        .arg(i, 6, 10, QLatin1Char('0'))
        .arg(QLatin1StringView(kExtensions[(i / 4) % 4]));
}

// Says on stderr what a failing save was doing and what it reported.
class SaveReport final : public IArchiveProgressSink {
public:
    HRESULT SetTitle(std::u16string_view) override { return S_OK; }
    HRESULT SetStatus(std::u16string_view text) override {
        m_status = text;
        return S_OK;
    }
    HRESULT SetSubStatus(std::u16string_view) override { return S_OK; }
    HRESULT SetRange(std::int32_t, std::int32_t) override { return S_OK; }
    HRESULT SetPos(std::int32_t) override { return S_OK; }
    HRESULT SetSubRange(std::int32_t, std::int32_t) override { return S_OK; }
    HRESULT SetSubPos(std::int32_t) override { return S_OK; }
    HRESULT ShowMessage(std::u16string_view text, std::u16string_view caption, std::uint32_t,
                        std::int32_t*) override {
        std::fprintf(stderr, "%s: %s\n", qPrintable(ToQString(caption)),
                     qPrintable(ToQString(text)));
        return S_OK;
    }
    QString Status() const { return ToQString(m_status); }

private:
    std::u16string m_status;
};

// Every entry refers to one of a few small disk files; the archive is saved
// once.
bool BuildArchive(const QString& path, const ArchiveShape& shape, QString (*name)(int)) {
    QTemporaryDir scratch;
    std::vector<std::u16string> sources;
    for (int size : {64, 700, 1500, 4096}) {
        const QString source = scratch.filePath(QStringLiteral("data%1.bin").arg(size));
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(size, 'v')) != size)
            return false;
        sources.push_back(disk::ToEngine(source));
    }
    std::unique_ptr<IArchiveFile> archive = CreateArchiveFile();
    const auto add = [&](const QString& folder, int count) {
        for (int i = 0; i < count; ++i) {
            const QString file = folder + name(i);
            if (const HRESULT added = archive->AddFile(
                    paths::ToWide(file), sources[static_cast<std::size_t>(i * 7 % 4)], 0, nullptr);
                FAILED(added)) {
                std::fprintf(stderr, "adding %s failed: 0x%08x\n", qPrintable(file),
                             static_cast<unsigned>(added));
                return false;
            }
        }
        return true;
    };
    if (!add(shape.bigFolder, shape.bigFolderFiles))
        return false;
    for (int folder = 0; folder < shape.otherFolders; ++folder) {
        if (!add(shape.otherFolderPattern.arg(folder, 4, 10, QLatin1Char('0')),
                 shape.filesPerOtherFolder))
            return false;
    }
    SaveReport report;
    std::uint32_t cookie = 0;
    if (FAILED(archive->Advise(&report, &cookie)))
        return false;
    const HRESULT saved = archive->Save(paths::ToWide(path));
    (void)archive->Unadvise(cookie);
    if (FAILED(saved))
        std::fprintf(stderr, "saving failed: 0x%08x while \"%s\"\n", static_cast<unsigned>(saved),
                     qPrintable(report.Status()));
    return SUCCEEDED(saved);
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
    std::vector<qint64> filterKeyMs; // each key typed into the filter, to the painted rows
    std::vector<QString> filterTexts;
    qint64 filterSelectedMs = 0; // one key with all 100,000 rows selected
    long rssBeforeKb = 0;
    int rows = 0;
};

// Typing into a filter as a user would: a text growing key by key (each
// narrows), taken back key by key (each widens), then a pattern; every key
// timed to the painted rows.
void MeasureFilter(const std::function<void(const QString&)>& apply, QWidget& shown,
                   Figures& figures) {
    const QString typed = QStringLiteral("texture0999");
    std::vector<QString> texts;
    for (qsizetype length = 1; length <= typed.size(); ++length)
        texts.push_back(typed.left(length));
    for (qsizetype length = typed.size() - 1; length >= 0; --length)
        texts.push_back(typed.left(length));
    for (const QString& pattern : {QStringLiteral("*"), QStringLiteral("*9"), QStringLiteral("*9?"),
                                   QStringLiteral("*9?.tga"), QString()})
        texts.push_back(pattern);
    QElapsedTimer timer;
    for (const QString& text : texts) {
        timer.start();
        apply(text);
        PaintNow(shown);
        figures.filterKeyMs.push_back(timer.elapsed());
        figures.filterTexts.push_back(text);
    }
}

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
    MeasureFilter([&](const QString& text) { view.SetFilter(text); }, view.ActiveItemView(),
                  figures);
    view.ActiveItemView().selectAll();
    timer.restart();
    view.SetFilter(QStringLiteral("7"));
    PaintNow(view.ActiveItemView());
    figures.filterSelectedMs = timer.elapsed();
    view.SetFilter({});
    view.Selection().clearSelection();

    document.NavigateTo(QStringLiteral("\\Incoming\\"));
    timer.restart();
    for (int i = 0; i < kBigFolderFiles; ++i)
        document.NotifyViews(
            doc::FileAdded{ItemPath(QStringLiteral("\\Incoming\\") + FileName(i)), 0, 64, 0});
    PaintNow(view.ActiveItemView());
    figures.notifiedMs = timer.elapsed();

    timer.restart();
    for (int i = 0; i < kBigFolderFiles; ++i)
        document.NotifyViews(
            doc::FileRemoved{ItemPath(QStringLiteral("\\Incoming\\") + FileName(i))});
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
    // The usual Qt filter: a proxy over the same items, a wildcard pattern
    // where the text has one.
    QSortFilterProxyModel proxy;
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    proxy.setSourceModel(model);
    view.setModel(&proxy);
    MeasureFilter(
        [&](const QString& text) {
            if (text.contains(u'*') || text.contains(u'?'))
                proxy.setFilterWildcard(text);
            else
                proxy.setFilterFixedString(text);
        },
        view, figures);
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
                     "usage: %s ARCHIVE [--peer | --mode N | --build-million]\n"
                     "Builds ARCHIVE when it does not exist yet. N is the list's mode:\n"
                     "0 icons, 1 details (the default), 2 small icons, 3 list, 4 tiles.\n"
                     "--build-million builds the archive of the cold start instead, and stops.\n",
                     argv[0]);
        return 2;
    }
    const QString& archivePath = args.at(1);
    // The CRC data file of a save is made in the program's private folder.
    if (!SetUpTempFolder(AppTempFolderPath())) {
        std::fprintf(stderr, "no private temporary folder\n");
        return 1;
    }
    const bool peer = args.contains(QStringLiteral("--peer"));
    const qsizetype modeArgument = args.indexOf(QStringLiteral("--mode"));
    const int mode =
        modeArgument > 0 && modeArgument + 1 < args.size() ? args.at(modeArgument + 1).toInt() : 1;
    if (mode < 0 || mode > static_cast<int>(ListMode::Tile)) {
        std::fprintf(stderr, "no such mode: %d\n", mode);
        return 2;
    }
    const bool million = args.contains(QStringLiteral("--build-million"));
    if (!QFileInfo::exists(archivePath)) {
        QElapsedTimer timer;
        timer.start();
        if (!(million ? BuildArchive(archivePath, kMillionShape, MillionFileName)
                      : BuildArchive(archivePath, kListShape, FileName))) {
            std::fprintf(stderr, "cannot build %s\n", qPrintable(archivePath));
            return 1;
        }
        std::printf("built %s in %lld ms\n", qPrintable(archivePath), timer.elapsed());
    }
    if (million)
        return 0;
    QTemporaryDir scratch;
    SettingsStore settings(scratch.filePath(QStringLiteral("Boxmoor.conf")));
    CBoxmoorDoc document(AppDocumentServices());
    QElapsedTimer timer;
    timer.start();
    if (!document.OpenDocumentFile(archivePath) || !document.GetArchive() ||
        !document.GetArchive()->FolderExists(u"\\Big\\")) {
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
    std::vector<qint64> sorted = figures.filterKeyMs;
    std::sort(sorted.begin(), sorted.end());
    std::printf("%-26s filter, %zu keys over %d rows, each to the painted rows: median %lld ms, "
                "worst %lld ms",
                "", sorted.size(), kBigFolderFiles, sorted[sorted.size() / 2], sorted.back());
    if (!peer)
        std::printf("; a key with every row selected %lld ms", figures.filterSelectedMs);
    std::printf("\n%-26s ", "");
    for (std::size_t i = 0; i < figures.filterKeyMs.size(); ++i)
        std::printf("\"%s\" %lld  ", qPrintable(figures.filterTexts[i]), figures.filterKeyMs[i]);
    std::printf("\n");
    return figures.rows == boxmoor::kBigFolderFiles ? 0 : 1;
}
