// A build from a script that gives a GUID yields the same bytes wherever the
// tree lies and whatever order its file system lists folders in.
#include "BatchRunFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <utility>
#include <vector>

namespace boxmoor::test {
namespace {

using TreeFiles = std::vector<std::pair<QString, QByteArray>>;

// Many names in one folder (file systems list such a folder in their own
// order), names that differ only in letter case (the archive holds one of
// each pair), folders of one name in two cases (the archive merges them),
// and names the table sort puts apart from a plain byte sort ("a b", "a_b").
TreeFiles SampleTree() {
    TreeFiles files;
    for (int i = 0; i < 200; ++i) {
        const QString name = QStringLiteral("tree/many/file%1.%2")
                                 .arg(i, 3, 10, QChar(u'0'))
                                 .arg(i % 3 == 0 ? QStringLiteral("bin") : QStringLiteral("txt"));
        files.emplace_back(name, QByteArray::number(i).repeated(50 + i));
    }
    files.emplace_back(QStringLiteral("tree/case/A.txt"), "upper");
    files.emplace_back(QStringLiteral("tree/case/a.txt"), "lower");
    files.emplace_back(QStringLiteral("tree/Data/x.txt"), "in Data");
    files.emplace_back(QStringLiteral("tree/data/y.txt"), "in data");
    files.emplace_back(QStringLiteral("tree/a b/one.txt"), "space");
    files.emplace_back(QStringLiteral("tree/a_b/two.txt"), "underscore");
    files.emplace_back(QStringLiteral("tree/a/b/three.txt"), "nested");
    return files;
}

constexpr const char* kScript = "[General]\n"
                                "Version=2\n"
                                "Packed=out.Arch00\n"
                                "GUID={6F1C2B3A-4D5E-4F60-8A7B-9C0D1E2F3A4B}\n"
                                "Level=6\n"
                                "[Extension Level]\n"
                                "bin=9\n"
                                "[Folder Include]\n"
                                "tree\\=Files:True, Folders:True\n";

class ReproducibleBuildTest : public BatchRunFixture {
protected:
    // Writes the tree below root, in the given order, and builds it there.
    QByteArray Build(const QString& root, const TreeFiles& files) {
        for (const auto& [path, content] : files)
            WriteFile(root + u'/' + path, content);
        WriteScript(root + QStringLiteral("/build.Arch00s"), kScript);
        const RunResult built = Run({QStringLiteral("-Silent"), QStringLiteral("-Config"),
                                     root + QStringLiteral("/build.Arch00s")});
        EXPECT_EQ(built.exitCode, 0) << built.err.toStdString();
        QFile archive(root + QStringLiteral("/out.Arch00"));
        EXPECT_TRUE(archive.open(QIODevice::ReadOnly)) << root.toStdString();
        return archive.readAll();
    }
};

TEST_F(ReproducibleBuildTest, SameTreeGivesTheSameBytesInAnyFolder) {
    // The second copy goes to tmpfs where there is one: it lists a folder in
    // reverse order of creation, ext4 in hash order. Without it, a second
    // folder written in the opposite order still differs in its place.
    std::unique_ptr<QTemporaryDir> shm;
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        shm = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/boxmoor-build-XXXXXX"));
    const QString second =
        shm && shm->isValid() ? shm->path() : Data(QStringLiteral("second/place"));

    TreeFiles files = SampleTree();
    const QByteArray first = Build(Data(QStringLiteral("first")), files);
    std::reverse(files.begin(), files.end());
    const QByteArray again = Build(second, files);
    ASSERT_GT(first.size(), 48);
    EXPECT_TRUE(first == again) << "the builds differ; sizes " << first.size() << " and "
                                << again.size();

    // A rebuild in the same place gives the same bytes too.
    EXPECT_TRUE(Build(Data(QStringLiteral("first")), {}) == first);
    const RunResult tested =
        Run({QStringLiteral("--test"), second + QStringLiteral("/out.Arch00")});
    EXPECT_EQ(tested.exitCode, 0) << tested.out.toStdString();
}

} // namespace
} // namespace boxmoor::test
