// Random edits on a random tree, as the window makes them (renames, deletes,
// new folders, copies, moves, imports, levels, flags): undoing them all
// gives back the start, redoing them all the end, down to the bytes a save
// writes.
#include "engine/IArchiveFile.h"
#include "platform/MessageBox.h"
#include "script/ArchiveScript.h"
#include "tests/document/DocTestSupport.h"
#include "tests/document/TreeSnapshot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <random>

namespace boxmoor::test {
namespace {

constexpr int kSeeds = 16;
constexpr int kEditsPerRun = 14;

// Few names, so that edits meet clashes: copies get "Copy of" names,
// renames are refused, imports replace.
const QStringList kNames = {QStringLiteral("Art"),   QStringLiteral("sound.wav"),
                            QStringLiteral("a.txt"), QStringLiteral("Maps"),
                            QStringLiteral("b.dds"), QStringLiteral("Deep")};

QByteArray RandomData(std::mt19937& random) {
    const int size = std::uniform_int_distribution<int>(0, 3000)(random);
    // Runs of one byte, so that deflate has something to do.
    QByteArray data;
    while (data.size() < size)
        data.append(std::uniform_int_distribution<int>(1, 40)(random),
                    static_cast<char>(std::uniform_int_distribution<int>('a', 'f')(random)));
    data.truncate(size);
    return data;
}

// One run: a document built from a seed, edited by the edits of the same
// seed. Runs of one seed make the same tree and the same edits.
class EditRun {
public:
    EditRun(CBoxmoorDoc& doc, ScriptedReplaceQuestion& replace, int seed, const QString& folder)
        : m_doc(doc), m_replace(replace), m_random(static_cast<unsigned>(seed)), m_folder(folder) {}

    // A saved part (data in the archive file) and an unsaved part (data in
    // disk files), with random levels.
    void Build(const QString& diskFiles) {
        constexpr GUID kGuid{0x12345678, 0x9abc, 0xdef0, {1, 2, 3, 4, 5, 6, 7, 8}};
        m_doc.GetArchive()->SetGuid(kGuid);
        AddRandomFiles(diskFiles, 25);
        ASSERT_TRUE(m_doc.OnSaveDocument(m_folder + QStringLiteral("/base.Arch00")));
        AddRandomFiles(diskFiles, 10);
    }

    void Edit() {
        for (int i = 0; i < kEditsPerRun; ++i)
            EditOnce();
    }

    QByteArray SavedBytes() {
        const QString path = m_folder + QStringLiteral("/saved.Arch00");
        EXPECT_TRUE(m_doc.OnSaveDocument(path));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

private:
    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }
    bool Chance() { return Pick(2) == 0; }
    const QString& AnyName() { return kNames[Pick(static_cast<int>(kNames.size()))]; }

    void AddRandomFiles(const QString& diskFiles, int count) {
        for (int i = 0; i < count; ++i) {
            QString path;
            for (int depth = Pick(3); depth >= 0; --depth)
                path += u'\\' + AnyName();
            const QString disk = diskFiles + QStringLiteral("/%1").arg(m_diskFileCount++);
            QFile file(disk);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(RandomData(m_random));
            file.close();
            const std::u16string wide = path.toStdU16String();
            // A path whose folder is a file, or a file that is there, is refused.
            if (SUCCEEDED(m_doc.GetArchive()->AddFile(wide, disk.toStdU16String(), 0, nullptr)))
                static_cast<void>(m_doc.GetArchive()->SetCompression(wide, Pick(10)));
        }
    }

    QStringList Files() const {
        QStringList files;
        EXPECT_TRUE(m_doc.CollectAllFiles(files));
        for (QString& file : files)
            file.prepend(u'\\');
        return files;
    }
    // Every folder with a trailing backslash, the root first.
    QStringList Folders() const {
        QStringList folders;
        EXPECT_TRUE(
            m_doc.EnumAllFolders([&folders](const QString& path, bool) { folders.append(path); }));
        return folders;
    }
    QString AnyOf(const QStringList& list) {
        return list.isEmpty() ? QString() : list[Pick(static_cast<int>(list.size()))];
    }
    static QString ParentOf(const QString& path) {
        return path.left(path.lastIndexOf(u'\\', path.size() - 2) + 1);
    }

    void EditOnce() {
        const QStringList files = Files();
        const QStringList folders = Folders();
        switch (Pick(9)) {
        case 0:
            if (const QString file = AnyOf(files); !file.isEmpty()) {
                const QString target = ParentOf(file) + AnyName();
                if (!m_doc.FileExists(target))
                    m_doc.RenameFile(file, target);
            }
            break;
        case 1:
            if (const QString folder = AnyOf(folders.mid(1)); !folder.isEmpty()) {
                const QString target = ParentOf(folder) + AnyName();
                if (!m_doc.FolderExists(target))
                    m_doc.RenameFolder(folder.chopped(1), target);
            }
            break;
        case 2:
            // As the list deletes (folders without their backslash) or the tree.
            m_doc.DeleteItems({AnyOf(files)},
                              {Chance() ? AnyOf(folders).chopped(1) : AnyOf(folders)});
            break;
        case 3: {
            QString name = QStringLiteral("New Folder");
            m_doc.CreateNewFolder(name, AnyOf(folders));
            break;
        }
        case 4:
        case 5:
            CopyOrMove(folders, Pick(2) == 0 ? DROPEFFECT_COPY : DROPEFFECT_MOVE);
            break;
        case 6:
            Import(folders);
            break;
        case 7:
            m_doc.SetCompression({AnyOf(files), AnyOf(files)}, Pick(10));
            break;
        default:
            m_doc.SetFlags(Chance(), Chance());
            break;
        }
    }

    // As a view hands its selection over: the files and subfolders of one
    // folder, folders expanded into their files.
    void CopyOrMove(const QStringList& folders, DropEffect effect) {
        const QString source = AnyOf(folders);
        QStringList files;
        QStringList selectedFolders;
        StringArrayPtr names;
        if (SUCCEEDED(m_doc.GetArchive()->GetFiles(source.toStdU16String(), &names))) {
            for (const QString& name : Names(names))
                if (Chance())
                    files.append(source + name);
        }
        if (SUCCEEDED(m_doc.GetArchive()->GetSubfolders(source.toStdU16String(), &names))) {
            for (const QString& name : Names(names)) {
                if (!Chance())
                    continue;
                selectedFolders.append(source + name + u'\\');
                QStringList below;
                m_doc.CollectFiles(below, source + name + u'\\', source, nullptr);
                for (const QString& relative : std::as_const(below))
                    files.append(source + relative);
            }
        }
        if (files.isEmpty())
            return;
        BoxmoorInProcInfo info;
        info.count = static_cast<std::uint32_t>(files.size());
        info.sourceFolder = source;
        // Refusals (into the source, onto its own folder) say so and change nothing.
        if (m_doc.CopyItems(info, source, AnyOf(folders), files, effect) &&
            effect == DROPEFFECT_MOVE)
            m_doc.RemoveMovedItems(files, selectedFolders);
    }

    // A drop of a disk folder and a loose file, some replacements answered Yes.
    void Import(const QStringList& folders) {
        const QString source = m_folder + QStringLiteral("/drop%1/").arg(m_importCount++);
        for (int i = 0; i < 6; ++i) {
            const QString path = source + (i == 0 ? QString() : QStringLiteral("Dropped/")) +
                                 (Chance() ? QStringLiteral("Deep/") : QString()) + AnyName();
            // A name taken, or a folder where a file is: another time.
            if (QFileInfo::exists(path) || QFileInfo(QFileInfo(path).path()).isFile())
                continue;
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(RandomData(m_random));
        }
        CArchiveScript request;
        request.Reset();
        request.SetScriptFolder(source.toStdU16String());
        request.AddFolderEntry((source + QStringLiteral("Dropped/")).toStdU16String(), 3);
        for (const QFileInfo& loose : QDir(source).entryInfoList(QDir::Files))
            request.AddFileEntry(loose.fileName().toStdU16String(), true);
        m_replace.answers.clear();
        for (int i = 0; i < 20; ++i)
            m_replace.answers.push_back(Chance() ? IDYES : IDNO);
        static_cast<void>(m_doc.ImportFiles(AnyOf(folders), source, request));
    }

    CBoxmoorDoc& m_doc;
    ScriptedReplaceQuestion& m_replace;
    std::mt19937 m_random;
    const QString m_folder;
    int m_diskFileCount = 0;
    int m_importCount = 0;
};

class UndoPropertyTest : public DocumentTest {
protected:
    // A run of the seed in a document of its own, with its own folder.
    struct Run {
        std::unique_ptr<CBoxmoorDoc> doc;
        std::unique_ptr<EditRun> edits;
    };
    Run Start(int seed, const QString& name) {
        const QString folder = MakeFolder(QStringLiteral("%1/%2").arg(seed).arg(name));
        const QString diskFiles = MakeFolder(QStringLiteral("%1/%2/files").arg(seed).arg(name));
        Run run;
        run.doc = std::make_unique<CBoxmoorDoc>(TestServices());
        EXPECT_TRUE(run.doc->OnNewDocument());
        run.edits = std::make_unique<EditRun>(*run.doc, *m_replace, seed, folder);
        run.edits->Build(diskFiles);
        return run;
    }
    static void UndoAll(CBoxmoorDoc& doc) {
        while (doc.CanUndo())
            ASSERT_TRUE(doc.Undo());
    }
    static void RedoAll(CBoxmoorDoc& doc) {
        while (doc.CanRedo())
            ASSERT_TRUE(doc.Redo());
    }
};

TEST_F(UndoPropertyTest, UndoAllGivesTheStartAndRedoAllTheEnd) {
    for (int seed = 1; seed <= kSeeds; ++seed) {
        SCOPED_TRACE(seed);
        // Untouched, and edited without undo: the states to compare with.
        Run start = Start(seed, QStringLiteral("start"));
        Run end = Start(seed, QStringLiteral("end"));
        end.edits->Edit();
        const QStringList startTree = TreeSnapshot(*start.doc->GetArchive());
        const QStringList endTree = TreeSnapshot(*end.doc->GetArchive());
        ASSERT_NE(startTree, endTree);

        Run undone = Start(seed, QStringLiteral("undone"));
        undone.edits->Edit();
        ASSERT_EQ(TreeSnapshot(*undone.doc->GetArchive()), endTree);
        UndoAll(*undone.doc);
        EXPECT_EQ(TreeSnapshot(*undone.doc->GetArchive()), startTree);
        EXPECT_FALSE(undone.doc->IsModified());

        Run redone = Start(seed, QStringLiteral("redone"));
        redone.edits->Edit();
        UndoAll(*redone.doc);
        RedoAll(*redone.doc);
        EXPECT_EQ(TreeSnapshot(*redone.doc->GetArchive()), endTree);

        EXPECT_EQ(undone.edits->SavedBytes(), start.edits->SavedBytes());
        EXPECT_EQ(redone.edits->SavedBytes(), end.edits->SavedBytes());
    }
    // Nothing was refused along the way.
    for (const ShownBox& box : m_boxes->shown)
        EXPECT_TRUE(box.caption != QStringLiteral("Undo Failed") &&
                    box.caption != QStringLiteral("Redo Failed"))
            << box.text.toStdString();
}

} // namespace
} // namespace boxmoor::test
