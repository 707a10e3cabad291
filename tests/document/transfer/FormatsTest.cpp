/*
 * Pins down the byte layouts of the transfer formats by comparing encoder output with bytes
 * written out by hand, so an encoder and decoder that share the same mistake still fail. Most
 * formats are then read back through their decoder, and the binary ones are also fed short or
 * inconsistent input, which must give no value instead of a partial one. The binary records are
 * little-endian with NUL-ended UTF-16 text, while the two URI lists are plain text lines. The
 * tests share no state and can run in any order.
 */
#include "document/transfer/TransferFormats.h"

#include <gtest/gtest.h>

namespace boxmoor::transfer {
namespace {

// Taking int lets a test write bytes above 127, such as 0xFE, which a braced list of signed char
// would reject as narrowing.
QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray bytes;
    for (const int value : values)
        bytes.append(static_cast<char>(value));
    return bytes;
}

// Two 4-byte words, then the folder as UTF-16: 8 + 2 for the backslash + 2 for the NUL = 12.
TEST(InProcInfoRecord, RootFolderTakesTwelveBytes) {
    const QByteArray record = EncodeInProcInfo({0x01020304, 3, QStringLiteral("\\")});
    EXPECT_EQ(record, Bytes({0x04, 0x03, 0x02, 0x01, 0x03, 0, 0, 0, '\\', 0, 0, 0}));
}

TEST(InProcInfoRecord, FolderIsUtf16WithItsNulAndReadsBack) {
    // The process ID has its top bit set, and 70000 (0x11170) needs more than 16 bits, so a signed
    // or truncated field would show up.
    const BoxmoorInProcInfo info{0xFFFFFFFEu, 70000, QStringLiteral(u"\\Ä€\\")};
    const QByteArray record = EncodeInProcInfo(info);
    EXPECT_EQ(record, Bytes({0xFE, 0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00, '\\', 0, 0xC4, 0x00,
                             0xAC, 0x20, '\\', 0, 0, 0}));
    const std::optional<BoxmoorInProcInfo> read = DecodeInProcInfo(record);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->processId, info.processId);
    EXPECT_EQ(read->count, info.count);
    EXPECT_EQ(read->sourceFolder, info.sourceFolder);
}

TEST(InProcInfoRecord, DamagedRecordsAreRefused) {
    // Each record stops at a different point of the layout; the last has 8 + 2 + 1 bytes, so its
    // text is not a whole number of UTF-16 units.
    const QByteArray cases[] = {
        {},
        Bytes({1, 0, 0, 0, 1, 0, 0}),               // shorter than the header
        Bytes({1, 0, 0, 0, 1, 0, 0, 0}),            // no folder at all
        Bytes({1, 0, 0, 0, 1, 0, 0, 0, '\\', 0}),   // folder without its NUL
        Bytes({1, 0, 0, 0, 1, 0, 0, 0, '\\', 0, 0}) // NUL cut in half
    };
    for (const QByteArray& record : cases)
        EXPECT_FALSE(DecodeInProcInfo(record)) << record.toHex().toStdString();
}

TEST(PackedPathList, EachPathIsPaddedToFourBytes) {
    const QByteArray list =
        EncodePathList({QStringLiteral("\\a"), QStringLiteral("\\ab"), QStringLiteral("\\abc")});
    EXPECT_EQ(list, Bytes({'\\', 0, 'a', 0, 0,   0, 0,   0,                // 2 characters
                           '\\', 0, 'a', 0, 'b', 0, 0,   0,                // 3
                           '\\', 0, 'a', 0, 'b', 0, 'c', 0, 0, 0, 0, 0})); // 4
}

// With the NUL a path takes 2c + 2 bytes, rounded up to a multiple of 4. For c = 2 that is 6,
// padded to 8; for c = 3 it is exactly 8; an empty path still takes 4.
TEST(PackedPathList, APathOfCCharactersTakesTwoCPlusFiveRoundedDown) {
    for (int length = 0; length <= 9; ++length) {
        const QByteArray list = EncodePathList({QString(length, u'x')});
        EXPECT_EQ(list.size(), (2 * length + 5) / 4 * 4) << length;
    }
}

TEST(PackedPathList, ReadsBackExactlyTheDeclaredCount) {
    const QStringList paths = {QStringLiteral("\\Sounds\\Wind.wav"), QStringLiteral("\\x"),
                               QStringLiteral(u"\\Ä\\ü.txt")};
    const QByteArray list = EncodePathList(paths);
    EXPECT_EQ(DecodePathList(list, 3), paths);
    // Bytes after the declared count are ignored, not treated as damage.
    EXPECT_EQ(DecodePathList(list, 1), QStringList{paths.front()});
    EXPECT_EQ(DecodePathList({}, 0), QStringList{});
}

TEST(PackedPathList, ACountThatLiesIsRefused) {
    const QByteArray list = EncodePathList({QStringLiteral("\\a"), QStringLiteral("\\b")});
    EXPECT_FALSE(DecodePathList(list, 3));
    EXPECT_FALSE(DecodePathList(list, 0xFFFFFFFFu)); // refused before anything is allocated
    QByteArray noNul = list;
    // Replaces the last NUL and padding with two more characters, so the size stays 16 but the
    // second path runs to the end unterminated. The explicit length keeps the embedded zero bytes.
    noNul.chop(4);
    noNul.append("\\\0b\0", 4);
    EXPECT_FALSE(DecodePathList(noNul, 2));
}

TEST(DropEffectRecord, IsOneLittleEndianWord) {
    EXPECT_EQ(EncodeDropEffect(DROPEFFECT_MOVE), Bytes({2, 0, 0, 0}));
    // Only the first four bytes count: the extra 9 is ignored, while three bytes are too few.
    EXPECT_EQ(DecodeDropEffect(Bytes({1, 0, 0, 0, 9})), DROPEFFECT_COPY);
    EXPECT_FALSE(DecodeDropEffect(Bytes({2, 0, 0})));
}

TEST(FileUriLists, NamesThatCouldBreakALineOrAUriTravelEscaped) {
    const QStringList paths = {
        QStringLiteral("/tmp/plain.txt"), QStringLiteral(u"/tmp/with space, #hash, %percent?.txt"),
        QStringLiteral("/tmp/line\nbreak\rreturn"), QStringLiteral(u"/tmp/caf\u00e9/\u00c4.wav")};
    const QByteArray uriList = EncodeUriList(paths);
    EXPECT_TRUE(uriList.endsWith("\r\n"));
    // A raw newline from the third name would make this count 5 instead of 4.
    EXPECT_EQ(uriList.count('\n'), paths.size()); // one line per path
    EXPECT_TRUE(uriList.startsWith("file:///tmp/plain.txt\r\n"));
    const QByteArray gnome = EncodeGnomeCopiedFiles(paths, false);
    EXPECT_TRUE(gnome.startsWith("copy\nfile:///tmp/plain.txt\n"));
    EXPECT_TRUE(EncodeGnomeCopiedFiles(paths, true).startsWith("cut\n"));
    for (const QList<QUrl>& decoded : {DecodeUriList(uriList), DecodeGnomeCopiedFiles(gnome)}) {
        QStringList back;
        for (const QUrl& url : decoded)
            back.append(url.toLocalFile());
        EXPECT_EQ(back, paths);
    }
}

// A path with doubled slashes (a temporary root given as "//tmp") is still
// a local file, never a host named after its first folder.
TEST(FileUriLists, PathsAreWrittenOnceBeforeTheyBecomeUris) {
    const QStringList paths = {QStringLiteral("//tmp/boxmoor-1-aB3dE5/Wind.wav"),
                               QStringLiteral("///tmp//a/./b.txt"), QStringLiteral("//top"),
                               QStringLiteral("/tmp/a/../b.txt")};
    // Repeated slashes and "." are dropped, but ".." stays: if a folder is a symbolic link,
    // resolving ".." by text could name a different file.
    EXPECT_EQ(EncodeUriList(paths), "file:///tmp/boxmoor-1-aB3dE5/Wind.wav\r\n"
                                    "file:///tmp/a/b.txt\r\n"
                                    "file:///top\r\n"
                                    "file:///tmp/a/../b.txt\r\n");
    // Newlines separate the entries here, so the last has none after it, unlike the URI list,
    // which ends every line with CRLF.
    EXPECT_EQ(EncodeGnomeCopiedFiles(paths.mid(0, 1), false),
              "copy\nfile:///tmp/boxmoor-1-aB3dE5/Wind.wav");
}

TEST(FileUriLists, CommentsEmptyLinesAndTheOperationLineAreNoItems) {
    // The http entry is kept as a URL, so callers must check isLocalFile() before using a path.
    const QList<QUrl> urls =
        DecodeUriList("# a comment\r\nfile:///a\r\n\r\nhttp://example.org/b\r\n");
    ASSERT_EQ(urls.size(), 2);
    EXPECT_EQ(urls[0].toLocalFile(), QStringLiteral("/a"));
    EXPECT_FALSE(urls[1].isLocalFile());
    EXPECT_EQ(DecodeGnomeCopiedFiles("cut\nfile:///a\nfile:///b").size(), 2);
    EXPECT_TRUE(DecodeGnomeCopiedFiles("copy").isEmpty());
    EXPECT_TRUE(DecodeUriList({}).isEmpty());
}

} // namespace
} // namespace boxmoor::transfer
