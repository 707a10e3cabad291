/*
 * Checks which dropped data counts as an archive and how a window with the drop target answers a
 * drag. The first tests hand mime data straight to DroppedArchivePath; the later ones send made-up
 * enter and drop events to a plain widget. The open is expected only after the drop has been
 * answered, so those tests run the event loop before they look at the final result.
 */
#include "app/gui/FrameDropTarget.h"

#include "WindowTestSupport.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace boxmoor {
namespace {

using testing_support::WindowTest;

// The events built from this data keep only a plain pointer to it, so the caller must hold the
// result until the events have been sent.
std::unique_ptr<QMimeData> FileList(const QStringList& paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.push_back(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

struct DropCase {
    QStringList paths;
    bool accepted;
};

// Only the end of the last path part counts, in any case, and its dot is required: "/a/.Arch00"
// passes, "/a/Arch00" does not, and neither does a folder with that ending. Two archives are
// refused even though each would pass alone.
TEST(DroppedArchivePath, OneArchiveOfAnyCaseOnly) {
    const DropCase cases[] = {
        {{QStringLiteral("/a/game.Arch00")}, true},
        {{QStringLiteral("/a/GAME.ARCH00")}, true},
        {{QStringLiteral("/a/game.arch00")}, true},
        {{QStringLiteral("/a/x.tar.Arch00")}, true},
        {{QStringLiteral("/a/.Arch00")}, true},
        {{QStringLiteral("/a/one.Arch00"), QStringLiteral("/a/two.Arch00")}, false},
        {{QStringLiteral("/a/build.Arch00s")}, false},
        {{QStringLiteral("/a/Arch00")}, false},
        {{QStringLiteral("/a.Arch00/readme")}, false},
        {{QStringLiteral("/a/game.Arch00.bak")}, false},
        {{}, false},
    };
    for (const DropCase& c : cases) {
        const auto data = FileList(c.paths);
        const QString path = DroppedArchivePath(*data);
        EXPECT_EQ(!path.isEmpty(), c.accepted) << c.paths.join(u',').toStdString();
        // The path must come back exactly as given, with its case kept. The check also keeps
        // front() away from the empty list.
        if (c.accepted) {
            EXPECT_EQ(path, c.paths.front());
        }
    }
}

TEST(DroppedArchivePath, RefusesRemoteAddressesAndPlainText) {
    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("https://example.invalid/game.Arch00"))});
    EXPECT_TRUE(DroppedArchivePath(remote).isEmpty());

    QMimeData text;
    // A path in plain text is not a list of addresses, even when it names an archive.
    text.setText(QStringLiteral("/a/game.Arch00"));
    EXPECT_TRUE(DroppedArchivePath(text).isEmpty());
}

using FrameDropTargetTest = WindowTest;

TEST_F(FrameDropTargetTest, ShowsCopyForAnArchiveAndOpensItAfterTheDrop) {
    QWidget frame;
    QStringList opened;
    new CMainFrameDropTarget(frame, [&](const QString& path) { opened.push_back(path); });
    // Building the target is enough to make the frame accept drops.
    EXPECT_TRUE(frame.acceptDrops());

    const auto archive = FileList({QStringLiteral("/a/game.Arch00")});
    // Move is offered as well, so the expected copy is the target's own choice.
    QDragEnterEvent enter({5, 5}, Qt::CopyAction | Qt::MoveAction, archive.get(), Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(&frame, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);

    QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, archive.get(), Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(&frame, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_TRUE(opened.isEmpty()) << "the open waits until the drop has been answered";
    // Lets the delayed open run.
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, QStringList{QStringLiteral("/a/game.Arch00")});
}

TEST_F(FrameDropTargetTest, RefusesTwoArchivesWithoutOpeningAnything) {
    QWidget frame;
    bool opened = false;
    new CMainFrameDropTarget(frame, [&](const QString&) { opened = true; });

    const auto two = FileList({QStringLiteral("/a/one.Arch00"), QStringLiteral("/a/two.Arch00")});
    QDragEnterEvent enter({5, 5}, Qt::CopyAction, two.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &enter);
    EXPECT_FALSE(enter.isAccepted());

    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, two.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &drop);
    // Runs before the checks, so that an open that was merely delayed would be caught too.
    QCoreApplication::processEvents();
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_FALSE(opened);
}

} // namespace
} // namespace boxmoor
