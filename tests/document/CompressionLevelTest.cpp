/*
 * Checks that a compression level set on a file in an open document decides how the next save
 * packs it. The fixture builds an archive of generated texts at known levels, saves it and opens
 * it again, and the tests then change, undo, redo or refuse levels while a recording view collects
 * the events. CheckSavedAt finishes most of these runs: it saves under a new name, opens the
 * result in a second document and compares level, stored size, raw bytes and extracted content
 * with what zlib gives directly. The cases, the contents and the expected events are matched by
 * index, so the order of kCases matters.
 */
#include "engine/IArchiveFile.h"
#include "tests/document/DocTestSupport.h"

#include <QFile>

#include <cstdint>

#include <zlib.h>

namespace boxmoor::test {
namespace {

// Text of made-up words: compresses, and differently at each level.
QByteArray WordText(std::uint32_t seed) {
    // The table holds ten words, and the modulo that picks one below has to match that number.
    static const char* const kWords[] = {"vorn",  "archive", "texture", "sound", "map",
                                         "level", "stone",   "river",   "ember", "gate"};
    QByteArray text;
    // The loop ends with the first piece that reaches 200000 bytes, so a text can be a few bytes
    // longer and its length depends on the seed.
    while (text.size() < 200000) {
        // Unsigned arithmetic wraps, so a seed gives the same text in every run. Seed 1 becomes
        // 1103527590: shifted by 16 that is 16838, which picks word 8; shifted by 8 it leaves 5
        // modulo 7, so a space follows; shifted by 4 it ends in 474. The text starts with "ember
        // 474".
        seed = seed * 1103515245u + 12345u;
        text += kWords[(seed >> 16) % 10];
        text += (seed >> 8) % 7 == 0 ? '\n' : ' ';
        text += QByteArray::number((seed >> 4) % 1000);
    }
    return text;
}

// The stream the save's deflate makes: zlib format, window bits 15, memory
// level 8, default strategy, as compress2 uses them.
QByteArray Deflated(const QByteArray& data, int level) {
    // The bound is the worst case for this input, so the output buffer cannot be too small;
    // compress2 then overwrites size with the length it really used.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    QByteArray out(static_cast<qsizetype>(size), '\0');
    // A failure comes back as an empty array, which CheckSavedAt catches with its check that
    // stored is not empty.
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(data.constData()), static_cast<uLong>(data.size()),
                  level) != Z_OK)
        return {};
    out.resize(static_cast<qsizetype>(size));
    return out;
}

// One file of the test archive: its path, its level in the first archive, and the level the first
// test asks for.
struct LevelCase {
    const char* path;
    std::int32_t before;
    std::int32_t after;
};

// Compressed, recompressed, decompressed and left as it was.
constexpr LevelCase kCases[] = {
    {"\\Art\\stored.txt", 0, 9},
    {"\\Art\\Sub\\deflated.txt", 9, 1},
    {"\\unpacked.txt", 9, 0},
    {"\\same.txt", 6, 6},
};

class CompressionLevelTest : public DocumentTest {
protected:
    // Saves the cases at their first levels and opens that archive, so that
    // every file's data comes from the archive.
    void SetUp() override {
        // The base class comes first, because it installs the services and adds the view that the
        // steps below use.
        DocumentTest::SetUp();
        // Seeds 1 to 4 give each file its own text, so a packed stream found in the saved archive
        // cannot be that of another case.
        std::uint32_t seed = 1;
        for (const LevelCase& c : kCases) {
            const QString path = QString::fromLatin1(c.path);
            m_contents.append(WordText(seed++));
            AddToArchive(path, m_contents.back());
            ASSERT_EQ(m_doc.GetArchive()->SetCompression(path.toStdU16String(), c.before), S_OK);
        }
        m_first = Scratch(QStringLiteral("first.Arch00"));
        ASSERT_TRUE(m_doc.SaveDocumentFile(m_first));
        // Opening the saved file also gives the tests a document that is unmodified and has
        // nothing to undo.
        ASSERT_TRUE(m_doc.OpenDocumentFile(m_first));
        // Drops what the view heard during the setup, so that the tests count only their own
        // events.
        m_view.entries.clear();
    }

    // Gives -1 for a file that is not there. No valid level equals it, so a comparison by the
    // caller fails as well.
    std::int32_t Level(IArchiveFile& archive, const char* path) {
        const std::optional<FileListing> file =
            archive.Stat(QString::fromLatin1(path).toStdU16String());
        EXPECT_TRUE(file) << path;
        return file ? file->level : -1;
    }

    // Saves the document under name and checks, in the reopened archive,
    // that each case is packed at the level levelOf gives it and extracts to
    // its content.
    void CheckSavedAt(const QString& name, std::int32_t (*levelOf)(const LevelCase&)) {
        const QString path = Scratch(name);
        ASSERT_TRUE(m_doc.SaveDocumentFile(path));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The archive is read raw as well, so that the packed stream itself can be searched for.
        const QByteArray bytes = file.readAll();
        // A second document reads the result from disk, so nothing here rests on the state m_doc
        // holds in memory.
        CBoxmoorDoc saved(TestServices());
        ASSERT_TRUE(saved.OpenDocumentFile(path));
        IArchiveFile& archive = *saved.GetArchive();
        for (std::size_t i = 0; i < std::size(kCases); ++i) {
            const LevelCase& c = kCases[i];
            SCOPED_TRACE(c.path);
            const QByteArray& content = m_contents[static_cast<qsizetype>(i)];
            const std::int32_t level = levelOf(c);
            EXPECT_EQ(Level(archive, c.path), level);
            // At level 0 the archive holds the plain content without a zlib wrapper, so the
            // content itself is the expected stream.
            const QByteArray stored = level == 0 ? content : Deflated(content, level);
            ASSERT_FALSE(stored.isEmpty());
            EXPECT_EQ(saved.ReadFileInfo(QString::fromLatin1(c.path)).storedSize,
                      static_cast<std::uint64_t>(stored.size()));
            // The stream must be there in one piece and byte for byte, which a file still packed
            // at its old level would fail.
            EXPECT_TRUE(bytes.contains(stored));
            // The buffer has one byte to spare, so an extraction that gives too much can show in
            // count.
            QByteArray out(content.size() + 1, '\0');
            std::uint32_t count = 0;
            ASSERT_EQ(archive.ExtractToBuffer(QString::fromLatin1(c.path).toStdU16String(),
                                              out.data(), static_cast<std::uint32_t>(out.size()),
                                              &count),
                      S_OK);
            out.resize(count);
            EXPECT_EQ(out, content);
        }
    }

    // The texts in the order of kCases; CheckSavedAt looks them up by the same index.
    QList<QByteArray> m_contents;
    QString m_first;
};

TEST_F(CompressionLevelTest, TheNextSavePacksEachFileAtItsNewLevel) {
    for (const LevelCase& c : kCases)
        ASSERT_TRUE(m_doc.SetCompression({QString::fromLatin1(c.path)}, c.after));
    EXPECT_TRUE(m_doc.IsModified());
    // The views hear of the files whose level changed, with their new level.
    ASSERT_EQ(m_view.entries.size(), std::size(kCases) - 1);
    // Stops before the last case: \same.txt is asked for the level 6 it already has, so four calls
    // give three events.
    for (std::size_t i = 0; i + 1 < std::size(kCases); ++i) {
        const RecordedChange& changed = m_view.entries[i].notification;
        EXPECT_EQ(changed.message, WM_DOC_FILECHANGED);
        EXPECT_EQ(changed.fileInfo.path.Str(), QString::fromLatin1(kCases[i].path));
        EXPECT_EQ(changed.fileInfo.compressionLevel, kCases[i].after);
        // Still the bytes of the archive that was opened, until the save.
        EXPECT_NE(changed.fileInfo.storedSize, 0u);
    }
    CheckSavedAt(QStringLiteral("second.Arch00"), [](const LevelCase& c) { return c.after; });
}

TEST_F(CompressionLevelTest, UndoGivesBackTheOldLevelsAndTheSaveKeepsThem) {
    QStringList all;
    for (const LevelCase& c : kCases)
        all.append(QString::fromLatin1(c.path));
    // Level 4 differs from all the first levels (0, 9, 9 and 6), so every case really changes.
    ASSERT_TRUE(m_doc.SetCompression(all, 4));
    EXPECT_EQ(m_doc.UndoName(), QStringLiteral("Compression"));
    for (const LevelCase& c : kCases)
        EXPECT_EQ(Level(*m_doc.GetArchive(), c.path), 4);

    m_view.entries.clear();
    ASSERT_TRUE(m_doc.Undo());
    // One Undo was enough for four files: a single call is a single step, however many paths it is
    // given.
    EXPECT_FALSE(m_doc.CanUndo());
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(m_view.entries.size(), std::size(kCases));
    for (const RecordingView::Entry& entry : m_view.entries)
        EXPECT_EQ(entry.notification.message, WM_DOC_FILECHANGED);
    CheckSavedAt(QStringLiteral("undone.Arch00"), [](const LevelCase& c) { return c.before; });

    // Starts again from the first archive, so that the redo is checked apart from the save above.
    ASSERT_TRUE(m_doc.OpenDocumentFile(m_first));
    ASSERT_TRUE(m_doc.SetCompression(all, 4));
    ASSERT_TRUE(m_doc.Undo());
    ASSERT_TRUE(m_doc.Redo());
    EXPECT_TRUE(m_doc.IsModified());
    CheckSavedAt(QStringLiteral("redone.Arch00"), [](const LevelCase&) { return 4; });
}

TEST_F(CompressionLevelTest, LevelsOutsideZeroToNineAndFilesNotThereChangeNothing) {
    // The values next to the valid range on both sides, and one far above. Such a level is refused
    // with false, whereas a missing file below still gives true.
    for (const std::int32_t level : {-1, 10, 255}) {
        EXPECT_FALSE(m_doc.SetCompression({QString::fromLatin1(kCases[0].path)}, level)) << level;
        EXPECT_EQ(Level(*m_doc.GetArchive(), kCases[0].path), kCases[0].before);
    }
    // Nothing to change is no edit at all.
    EXPECT_TRUE(m_doc.SetCompression({QStringLiteral("\\gone.txt")}, 3));
    EXPECT_TRUE(m_doc.SetCompression({QString::fromLatin1(kCases[3].path)}, kCases[3].before));
    EXPECT_FALSE(m_doc.CanUndo());
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_TRUE(m_view.entries.empty());

    // A missing file among others: the others change, as one step.
    EXPECT_TRUE(
        m_doc.SetCompression({QStringLiteral("\\gone.txt"), QStringLiteral("/Art/stored.txt")}, 3));
    // The path was given with forward slashes and still found the file; the event names it with
    // backslashes.
    EXPECT_EQ(Level(*m_doc.GetArchive(), kCases[0].path), 3);
    EXPECT_TRUE(m_doc.CanUndo());
    EXPECT_EQ(m_view.Lines(), QStringList{QStringLiteral("FILECHANGED \\Art\\stored.txt")});
}

} // namespace
} // namespace boxmoor::test
