#include "document/transfer/TransferFormats.h"
#include "platform/DirectSave.h"
#include "tests/document/transfer/TransferTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <tuple>

namespace boxmoor::test {
namespace {

using namespace transfer;

QString S(const char* text) {
    return QString::fromLatin1(text);
}

class DataSourceTest : public TransferTest {
protected:
    // The data object of the folder \a\b\ and the file \a\one.txt, taken in \a\.
    std::unique_ptr<COleArchiveDataSource> Prepared(bool cut) {
        auto source = std::make_unique<COleArchiveDataSource>();
        // The forward slash is accepted: Prepare turns it into a backslash, so the in-process list
        // reads \a\b\deep.txt.
        QStringList relative = {S("b/deep.txt"), S("one.txt")};
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
        EXPECT_TRUE(source->Prepare(&m_doc, relative, S("\\a\\"), cut));
        source->SetItemPaths({S("\\a\\b\\deep.txt"), S("\\a\\one.txt")}, {S("\\a\\b\\")});
        return source;
    }

    static QByteArray Read(const COleArchiveDataSource& source, QStringView format) {
        return source.data(format.toString());
    }

    // Waits for a state: the release's watch acts from the loop.
    static bool Eventually(const std::function<bool()>& state) {
        QDeadlineTimer deadline(std::chrono::seconds(30));
        while (!state() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return state();
    }
};

TEST_F(DataSourceTest, ACopyOffersThePrivateFormatsAndPrefersCopy) {
    const auto source = Prepared(false);
    EXPECT_EQ(source->formats(),
              QStringList({kPreferredDropEffectFormat.toString(), kInProcDataFormat.toString(),
                           kInProcInfoFormat.toString(), kUriListFormat.toString(),
                           kGnomeCopiedFilesFormat.toString(), kMateCopiedFilesFormat.toString(),
                           kTextFormat.toString()}));
    EXPECT_FALSE(source->hasFormat(kKdeCutSelectionFormat.toString()));
    EXPECT_EQ(Read(*source, kPreferredDropEffectFormat), EncodeDropEffect(DROPEFFECT_COPY));
    EXPECT_EQ(Read(*source, kInProcInfoFormat),
              EncodeInProcInfo({CurrentProcessId(), 2, S("\\a\\")}));
    EXPECT_EQ(Read(*source, kInProcDataFormat),
              EncodePathList({S("\\a\\b\\deep.txt"), S("\\a\\one.txt")}));
    EXPECT_FALSE(source->hasFormat(kPerformedDropEffectFormat.toString()));
    EXPECT_FALSE(source->hasFormat(kPasteSucceededFormat.toString()));
    EXPECT_TRUE(Read(*source, kPerformedDropEffectFormat).isEmpty());
}

// A cut has the performed and paste-succeeded records from the start, so their presence alone does
// not show that a paste took place.
TEST_F(DataSourceTest, ACutCachesMoveInAllThreeEffectFormats) {
    const auto source = Prepared(true);
    for (const QStringView format :
         {kPreferredDropEffectFormat, kPerformedDropEffectFormat, kPasteSucceededFormat})
        EXPECT_EQ(Read(*source, format), EncodeDropEffect(DROPEFFECT_MOVE))
            << format.toString().toStdString();
}

TEST_F(DataSourceTest, FileManagersReadTheTopItemsAsExtractedFiles) {
    for (const bool cut : {false, true}) {
        const auto source = Prepared(cut);
        const QByteArray uriList = Read(*source, kUriListFormat);
        const QList<QUrl> urls = DecodeUriList(uriList);
        ASSERT_EQ(urls.size(), 2) << uriList.toStdString();
        const QString folder = source->Copies()->Folder();
        EXPECT_EQ(urls[0].toLocalFile(), folder + S("/b"));
        EXPECT_EQ(urls[1].toLocalFile(), folder + S("/one.txt"));
        QFile deep(folder + S("/b/deep.txt"));
        ASSERT_TRUE(deep.open(QIODevice::ReadOnly));
        EXPECT_EQ(deep.readAll(), "content");
        // The same copies, after the operation file managers look for.
        const QByteArray gnome = Read(*source, kGnomeCopiedFilesFormat);
        EXPECT_TRUE(gnome.startsWith(cut ? "cut\n" : "copy\n")) << gnome.toStdString();
        EXPECT_EQ(DecodeGnomeCopiedFiles(gnome), urls);
        // Caja reads the same list under MATE's name.
        EXPECT_EQ(Read(*source, kMateCopiedFilesFormat), gnome);
        EXPECT_EQ(source->hasFormat(kKdeCutSelectionFormat.toString()), cut);
        EXPECT_EQ(Read(*source, kKdeCutSelectionFormat), cut ? "1" : "");
    }
}

// A text reader (a clipboard manager reads every change) gets the archive
// paths at once; nothing is extracted for it.
TEST_F(DataSourceTest, TextIsTheArchivePathsAndStartsNoExtraction) {
    const auto source = Prepared(false);
    EXPECT_EQ(Read(*source, kTextFormat), QByteArray("\\a\\b\\deep.txt\n\\a\\one.txt"));
    EXPECT_EQ(source->text(), S("\\a\\b\\deep.txt\n\\a\\one.txt"));
    EXPECT_EQ(source->Copies()->GetState(), ExtractedCopies::State::NotStarted);
}

TEST_F(DataSourceTest, FailedCopiesWithdrawTheFileLists) {
    auto source = std::make_unique<COleArchiveDataSource>();
    QStringList relative = {S("one.txt"), S("gone.txt")};
    ASSERT_TRUE(source->Prepare(&m_doc, relative, S("\\a\\"), false));
    EXPECT_TRUE(Read(*source, kUriListFormat).isEmpty());
    for (const QStringView format :
         {kUriListFormat, kGnomeCopiedFilesFormat, kMateCopiedFilesFormat}) {
        EXPECT_FALSE(source->hasFormat(format.toString()));
        EXPECT_FALSE(source->formats().contains(format.toString()));
    }
    EXPECT_TRUE(source->hasFormat(kInProcInfoFormat.toString()));
}

TEST_F(DataSourceTest, EntriesUseBackslashesAlsoInTheCallersList) {
    COleArchiveDataSource source;
    QStringList relative = {S("b/deep.txt")};
    ASSERT_TRUE(source.Prepare(&m_doc, relative, S("\\a\\"), false));
    // The list is an in-out argument: b/deep.txt went in and b\deep.txt comes back, in the form
    // that the entries use too.
    EXPECT_EQ(relative, QStringList{S("b\\deep.txt")});
    ASSERT_EQ(source.Entries().size(), 1u);
    EXPECT_EQ(source.Entries()[0].fullPath, S("\\a\\b\\deep.txt"));
    EXPECT_EQ(source.Entries()[0].relativePath, S("b\\deep.txt"));
}

// An empty list and a null document are both answered with false, and the object then lists no
// formats.
TEST_F(DataSourceTest, NothingToOfferWithoutItemsOrDocument) {
    COleArchiveDataSource empty;
    QStringList none;
    EXPECT_FALSE(empty.Prepare(&m_doc, none, S("\\"), false));
    EXPECT_TRUE(empty.formats().isEmpty());
    COleArchiveDataSource orphan;
    QStringList one = {S("x.txt")};
    EXPECT_FALSE(orphan.Prepare(nullptr, one, S("\\"), false));
    EXPECT_TRUE(orphan.formats().isEmpty());
}

TEST_F(DataSourceTest, AReceiversWriteBackIsReadAgainAndRemembered) {
    const auto source = Prepared(false);
    source->SetData(kPasteSucceededFormat, EncodeDropEffect(DROPEFFECT_MOVE));
    source->SetData(kPerformedDropEffectFormat, EncodeDropEffect(DROPEFFECT_MOVE));
    EXPECT_TRUE(source->PasteSucceeded());
    EXPECT_EQ(source->PerformedEffect(), DROPEFFECT_MOVE);
    // The object was prepared as a copy and did not offer this format at first; once written, it
    // reads back like the others.
    EXPECT_EQ(Read(*source, kPerformedDropEffectFormat), EncodeDropEffect(DROPEFFECT_MOVE));
    // A short record leaves the effect alone.
    source->SetData(kPerformedDropEffectFormat, QByteArray(2, '\0'));
    // Two bytes are fewer than the four a drop effect takes, so the earlier move stands and does
    // not turn into a zero effect.
    EXPECT_EQ(source->PerformedEffect(), DROPEFFECT_MOVE);
}

struct ReleaseCase {
    const char* name;
    std::uint32_t performed;
    bool cut;
    bool inProgram; // a view of this program took the items
    bool removed;
    bool uncut;
};

class DataSourceReleaseTest : public DataSourceTest,
                              public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(DataSourceReleaseTest, RemovesMovedItemsAndClearsAnUnmovedCut) {
    const ReleaseCase& test = GetParam();
    auto source = Prepared(test.cut);
    if (test.cut)
        m_doc.MarkCut({S("\\a\\b\\deep.txt"), S("\\a\\one.txt")}, {S("\\a\\b\\")});
    m_view.entries.clear();
    if (test.inProgram)
        source->SetTakenInProgram();
    source->SetPerformedEffect(test.performed);
    source.reset();
    QStringList expected;
    if (test.uncut)
        expected << S("FOLDERUNCUT \\a\\b") << S("FILEUNCUT \\a\\b\\deep.txt")
                 << S("FILEUNCUT \\a\\one.txt");
    // Files go last name first, then the folders.
    if (test.removed)
        expected << S("FILEREMOVED \\a\\one.txt") << S("FILEREMOVED \\a\\b\\deep.txt")
                 << S("FOLDERREMOVED \\a\\b");
    EXPECT_EQ(m_view.Lines(), expected);
    EXPECT_EQ(!Exists(S("\\a\\one.txt")), test.removed);
    EXPECT_FALSE(m_doc.IsFileCut(S("\\a\\one.txt")));
}

INSTANTIATE_TEST_SUITE_P(
    Effects, DataSourceReleaseTest,
    ::testing::Values(ReleaseCase{"copy", DROPEFFECT_COPY, false, true, false, false},
                      ReleaseCase{"dragMoved", DROPEFFECT_MOVE, false, true, true, false},
                      ReleaseCase{"dragRefused", DROPEFFECT_NONE, false, true, false, false},
                      // A move reported from outside without a file taken.
                      ReleaseCase{"movedOutsideUntaken", DROPEFFECT_MOVE, false, false, false,
                                  false},
                      ReleaseCase{"cutNotMoved", DROPEFFECT_COPY, true, true, false, true},
                      // The moved items' marks go with them.
                      ReleaseCase{"cutMoved", DROPEFFECT_MOVE, true, true, true, true}),
    [](const ::testing::TestParamInfo<ReleaseCase>& param) {
        return std::string(param.param.name);
    });

TEST_F(DataSourceTest, ReleaseNowRunsOnce) {
    auto source = Prepared(false);
    source->SetTakenInProgram();
    source->SetPerformedEffect(DROPEFFECT_MOVE);
    source->ReleaseNow();
    EXPECT_FALSE(Exists(S("\\a\\one.txt")));
    AddToArchive(S("\\a\\one.txt"), "again");
    source.reset();
    EXPECT_TRUE(Exists(S("\\a\\one.txt")));
}

// A receiver of the file list that moves what it can: it deletes the copies
// it took (a move ends by deleting its source) and leaves the others, as a
// full disk leaves them.
struct FileMoveCase {
    const char* name;
    QStringList taken; // below the copies' folder
    QStringList kept;  // archive paths still there afterwards
    QStringList removed;
};

// With a mount (a saved, unchanged archive) the receiver deletes what it
// took from the mount; without, from the extracted copies.
class FileMoveTest : public DataSourceTest,
                     public ::testing::WithParamInterface<std::tuple<FileMoveCase, bool>> {
protected:
    void SetUp() override {
        DataSourceTest::SetUp();
        if (std::get<1>(GetParam()))
            SaveForMount();
    }

    // The copies' folder, once the file list has been read.
    QString FolderOf(const COleArchiveDataSource& source) const {
        const QString folder = source.Copies()->Folder();
        EXPECT_EQ(IsFuseMount(folder), std::get<1>(GetParam())) << folder.toStdString();
        return folder;
    }

    static void Take(const QString& folder, const QStringList& taken) {
        for (const QString& copy : taken) {
            const QString path = folder + u'/' + copy;
            ASSERT_TRUE(QFileInfo(path).isDir() ? QDir(path).removeRecursively()
                                                : QFile::remove(path))
                << path.toStdString();
        }
    }

    void ExpectItems(const FileMoveCase& test) {
        for (const QString& path : test.kept)
            EXPECT_TRUE(Exists(path)) << path.toStdString() << " left with its copy still there";
        for (const QString& path : test.removed)
            EXPECT_FALSE(Exists(path)) << path.toStdString() << " stayed though it was taken";
    }
};

TEST_P(FileMoveTest, OnlyItemsWhoseCopiesWereTakenLeave) {
    const FileMoveCase& test = std::get<0>(GetParam());
    auto source = Prepared(false);
    ASSERT_EQ(DecodeUriList(Read(*source, kUriListFormat)).size(), 2);
    const QString folder = FolderOf(*source);
    Take(folder, test.taken);
    source->SetPerformedEffect(DROPEFFECT_MOVE);
    source.reset();
    ExpectItems(test);
    if (!test.removed.isEmpty()) {
        // What left goes back in one step.
        ASSERT_TRUE(m_doc.Undo());
        for (const QString& path : test.removed)
            EXPECT_TRUE(Exists(path)) << path.toStdString();
    }
}

// Receivers that copy first and delete the source afterwards do so after
// the drag has ended.
TEST_P(FileMoveTest, ItemsLeaveWhenTheirCopiesGoAfterTheRelease) {
    const FileMoveCase& test = std::get<0>(GetParam());
    auto source = Prepared(false);
    ASSERT_EQ(DecodeUriList(Read(*source, kUriListFormat)).size(), 2);
    const QString folder = FolderOf(*source);
    source->SetPerformedEffect(DROPEFFECT_MOVE);
    source.reset();
    ASSERT_TRUE(Exists(S("\\a\\one.txt"))) << "removed before the receiver took it";
    Take(folder, test.taken);
    EXPECT_TRUE(Eventually([&] {
        return std::none_of(test.removed.cbegin(), test.removed.cend(),
                            [this](const QString& path) { return Exists(path); });
    }));
    ExpectItems(test);
}

INSTANTIATE_TEST_SUITE_P(
    Receivers, FileMoveTest,
    ::testing::Combine(
        ::testing::Values(
            FileMoveCase{"tookAll",
                         {S("b"), S("one.txt")},
                         {S("\\c\\other.txt")},
                         {S("\\a\\b\\deep.txt"), S("\\a\\one.txt")}},
            FileMoveCase{
                "failedHalfWay", {S("one.txt")}, {S("\\a\\b\\deep.txt")}, {S("\\a\\one.txt")}},
            // The files of a folder went, the folder's copy stayed.
            FileMoveCase{
                "leftTheFolder", {S("b/deep.txt")}, {S("\\a\\one.txt")}, {S("\\a\\b\\deep.txt")}},
            FileMoveCase{"tookNothing", {}, {S("\\a\\b\\deep.txt"), S("\\a\\one.txt")}, {}}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<FileMoveCase, bool>>& param) {
        return std::string(std::get<0>(param.param).name) +
               (std::get<1>(param.param) ? "FromTheMount" : "FromCopies");
    });

TEST_F(DataSourceTest, AMoveOfCopiesThatFailedRemovesNothing) {
    auto source = std::make_unique<COleArchiveDataSource>();
    QStringList relative = {S("one.txt"), S("gone.txt")};
    ASSERT_TRUE(source->Prepare(&m_doc, relative, S("\\a\\"), false));
    source->SetItemPaths({S("\\a\\one.txt"), S("\\a\\gone.txt")}, {});
    ASSERT_TRUE(Read(*source, kUriListFormat).isEmpty());
    source->SetPerformedEffect(DROPEFFECT_MOVE);
    source.reset();
    EXPECT_TRUE(Exists(S("\\a\\one.txt")));
}

// Receivers read the file list on every clipboard change; what they did
// not take must not pile up.
TEST_F(DataSourceTest, CopiesGoAQuietTimeAfterTheRelease) {
    auto source = Prepared(false);
    source->SetCopiesQuietTime(std::chrono::milliseconds(0));
    ASSERT_FALSE(Read(*source, kUriListFormat).isEmpty());
    const QString folder = source->Copies()->Folder();
    ASSERT_TRUE(QFileInfo::exists(folder + S("/one.txt")));
    source.reset();
    EXPECT_TRUE(Eventually([&folder] { return !QFileInfo::exists(folder); }));
    EXPECT_TRUE(Exists(S("\\a\\one.txt")));
}

// A mount goes a quiet time after the release too, but not while a
// receiver still reads one of its files.
class MountedDataSourceTest : public DataSourceTest {
protected:
    void SetUp() override {
        DataSourceTest::SetUp();
        SaveForMount();
    }
};

TEST_F(MountedDataSourceTest, AMountStaysWhileAReceiverReadsAndGoesAfter) {
    auto source = Prepared(false);
    source->SetCopiesQuietTime(std::chrono::milliseconds(0));
    ASSERT_FALSE(Read(*source, kUriListFormat).isEmpty());
    const QString folder = source->Copies()->Folder();
    ASSERT_TRUE(IsFuseMount(folder));
    QFile reading(folder + S("/one.txt"));
    ASSERT_TRUE(reading.open(QIODevice::ReadOnly));
    ASSERT_EQ(reading.read(3), "con");
    source.reset();
    // The quiet time is over at every pass of the loop.
    for (int pass = 0; pass < 20; ++pass)
        QCoreApplication::processEvents();
    EXPECT_EQ(reading.readAll(), "tent");
    EXPECT_TRUE(IsFuseMount(folder));
    reading.close();
    EXPECT_TRUE(Eventually([&folder] { return !QFileInfo::exists(folder); }));
    EXPECT_TRUE(Exists(S("\\a\\one.txt")));
}

// A receiver of the direct-save protocol that wrote back an address in
// folder.
class AddressedOffer final : public IDirectSaveOffer {
public:
    explicit AddressedOffer(const QString& folder)
        : m_address(QUrl::fromLocalFile(folder + S("/b")).toEncoded()) {}
    bool Offer(const QString&) override { return true; }
    QByteArray RequestedAddress() const override { return m_address; }
    void Withdraw() override {}

private:
    QByteArray m_address;
};

// The receiver asks for the direct save while the drag still runs, so the
// write is posted before the drag's effect is known; the drag then ends and
// the data object is released at one of these moments.
enum class DragEnd {
    BeforeTheWrite,
    // The deferred release that the write's own progress loop runs.
    DuringTheWrite,
    AfterTheWrite,
};

struct DirectSaveCase {
    const char* name;
    std::uint32_t effect;
    DragEnd end;
    bool removed;
};

class DirectSaveTest : public DataSourceTest,
                       public ::testing::WithParamInterface<DirectSaveCase> {};

TEST_P(DirectSaveTest, WritesTheItemsBeforeAMoveRemovesThem) {
    const DirectSaveCase& test = GetParam();
    const QString folder = MakeFolder(S("drop"));
    const QStringList written = {folder + S("/b/deep.txt"), folder + S("/one.txt")};
    const auto allWritten = [&written] {
        return std::all_of(written.cbegin(), written.cend(),
                           [](const QString& path) { return QFile::exists(path); });
    };
    bool removedUnwritten = false;
    m_view.onNotify = [&](const RecordedChange& notification) {
        if (notification.message == WM_DOC_FILEREMOVED && !allWritten())
            removedUnwritten = true;
    };
    auto source = Prepared(false);
    int releaseLoopLevel = -1;
    QObject::connect(source.get(), &QObject::destroyed, [&releaseLoopLevel] {
        releaseLoopLevel = QThread::currentThread()->loopLevel();
    });
    source->SetDirectSave(std::make_unique<AddressedOffer>(folder));
    ASSERT_EQ(Read(*source, kDirectSaveFormat), QByteArray(1, kDirectSaveSuccess));
    const auto endDrag = [&] {
        source->SetPerformedEffect(test.effect);
        if (test.end == DragEnd::DuringTheWrite)
            source.release()->deleteLater();
        else
            source.reset();
    };
    if (test.end != DragEnd::AfterTheWrite) {
        endDrag();
        EXPECT_TRUE(Exists(S("\\a\\one.txt"))) << "removed before the write ran";
    }
    QCoreApplication::processEvents();
    ASSERT_TRUE(allWritten());
    if (test.end == DragEnd::AfterTheWrite)
        endDrag();
    // Run by the write's progress loop: this test runs outside any loop.
    if (test.end == DragEnd::DuringTheWrite) {
        EXPECT_GT(releaseLoopLevel, 0);
    }
    EXPECT_FALSE(removedUnwritten);
    EXPECT_EQ(!Exists(S("\\a\\one.txt")), test.removed);
    EXPECT_EQ(!Exists(S("\\a\\b\\deep.txt")), test.removed);
    QFile deep(written[0]);
    ASSERT_TRUE(deep.open(QIODevice::ReadOnly));
    EXPECT_EQ(deep.readAll(), "content");
}

INSTANTIATE_TEST_SUITE_P(
    Orders, DirectSaveTest,
    ::testing::Values(
        DirectSaveCase{"movedBeforeTheWrite", DROPEFFECT_MOVE, DragEnd::BeforeTheWrite, true},
        DirectSaveCase{"movedDuringTheWrite", DROPEFFECT_MOVE, DragEnd::DuringTheWrite, true},
        DirectSaveCase{"copiedDuringTheWrite", DROPEFFECT_COPY, DragEnd::DuringTheWrite, false},
        // A move learnt only once the items are written stays a copy.
        DirectSaveCase{"movedAfterTheWrite", DROPEFFECT_MOVE, DragEnd::AfterTheWrite, false}),
    [](const ::testing::TestParamInfo<DirectSaveCase>& param) {
        return std::string(param.param.name);
    });

// After New or Open the items name nothing of the archive that is open now.
class EarlierArchiveTest : public DataSourceTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EarlierArchiveTest, ItsItemsNeverActOnTheNewOne) {
    auto dragged = Prepared(false);
    dragged->SetTakenInProgram();
    dragged->SetPerformedEffect(DROPEFFECT_MOVE);
    ASSERT_NO_FATAL_FAILURE(RenewArchive(GetParam()));
    EXPECT_EQ(dragged->Document(), nullptr);
    EXPECT_TRUE(dragged->data(kInProcDataFormat.toString()).isEmpty());
    dragged.reset();
    EXPECT_TRUE(Exists(S("\\a\\one.txt")));
    EXPECT_TRUE(Exists(S("\\a\\b\\deep.txt")));
    EXPECT_TRUE(m_view.entries.empty());
}

INSTANTIATE_TEST_SUITE_P(NewAndOpen, EarlierArchiveTest, ::testing::Values(false, true), NewOrOpen);

} // namespace
} // namespace boxmoor::test
