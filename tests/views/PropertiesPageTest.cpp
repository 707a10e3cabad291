/*
 * Builds the general properties page over a test document and checks what its fields show for a
 * folder, for one file and for several. Each test fills a PropertiesSubject, hands it to the
 * page's constructor together with m_doc, and then finds the fields by their object names. The CRC
 * test goes on to save the same document and asks again, so its steps depend on their order.
 */
#include "document/ArchivePaths.h"
#include "document/DiskPaths.h"
#include "tests/views/ViewTestSupport.h"
#include "views/ElidedLabel.h"
#include "views/PropertiesSheet.h"

#include <QAccessible>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

namespace boxmoor::test {
namespace {

class PropertiesPageTest : public ViewTest {
protected:
    // Describes one folder named Textures that lies in the given location. The files list stays
    // empty, so the page has a folder and no file to describe.
    static PropertiesSubject Folder(const QString& location) {
        PropertiesSubject subject;
        subject.location = location;
        subject.folderCount = 1;
        subject.name = QStringLiteral("Textures");
        return subject;
    }
};

// The path is 110 characters long. A page 260 pixels wide leaves less than 3 pixels for each, so
// it must be cut, while 2000 pixels leave about 18 and it fits whole. Its first and last folders
// are what the test looks for after the cut.
const QString kLongLocation =
    QStringLiteral("\\Levels\\Chapter_Four_The_Drowned_Cathedral\\Environment\\Textures\\"
                   "Stone_Walls_And_Arches_High_Detail\\Variant_07\\");

// A path longer than the page is cut in the middle, never mid-glyph at the
// edge: its start and end stay, the whole of it is the tooltip, and the
// page does not grow to the path's width.
TEST_F(PropertiesPageTest, LongLocationIsCutInTheMiddleWithTheWholePathAsTooltip) {
    const struct {
        int width;
        bool cut;
    } cases[] = {{260, true}, {2000, false}};
    for (const auto& c : cases) {
        CPropertiesGeneralPage page(m_doc, Folder(kLongLocation));
        auto* location =
            page.findChild<ElidedLabel*>(QString::fromLatin1(CPropertiesGeneralPage::kLocation));
        ASSERT_NE(location, nullptr);
        // The hint must stay below the width of the full path, or the layout would refuse to
        // shrink to 260 pixels and nothing would be cut.
        EXPECT_LT(page.minimumSizeHint().width(),
                  location->fontMetrics().horizontalAdvance(kLongLocation));
        page.resize(c.width, page.sizeHint().height());
        page.show();
        // Read only after resize and show, since the cut depends on the width the layout gave the
        // label. text() still returns the full path; only ShownText() is shortened.
        const QString shown = location->ShownText();
        EXPECT_EQ(location->text(), kLongLocation);
        EXPECT_LE(location->fontMetrics().horizontalAdvance(shown),
                  location->contentsRect().width())
            << c.width;
        // U+2026 is the ellipsis put in place of the middle. The tooltip is expected only with a
        // cut, because otherwise it would repeat what is already readable.
        if (c.cut) {
            EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
            EXPECT_TRUE(shown.startsWith(u"\\Levels")) << shown.toStdString();
            EXPECT_TRUE(shown.endsWith(u"Variant_07\\")) << shown.toStdString();
            EXPECT_EQ(location->toolTip(), kLongLocation);
        } else {
            EXPECT_EQ(shown, kLongLocation);
            EXPECT_TRUE(location->toolTip().isEmpty());
        }
    }
}

// A reader hears what a field is and then its value.
TEST_F(PropertiesPageTest, FieldsAreNamedByTheirTitleAndCarryTheirValue) {
    CPropertiesGeneralPage page(m_doc, Folder(QStringLiteral("\\Levels\\")));
    page.show();
    const struct {
        const char* object;
        const char* name;
    } fields[] = {{CPropertiesGeneralPage::kType, "Type"},
                  {CPropertiesGeneralPage::kLocation, "Location"},
                  {CPropertiesGeneralPage::kContents, "Contains"},
                  {CPropertiesGeneralPage::kCompression, "Compression"},
                  {CPropertiesGeneralPage::kFileCrc, "CRC"}};
    for (const auto& field : fields) {
        auto* label = page.findChild<QLabel*>(QString::fromLatin1(field.object));
        ASSERT_NE(label, nullptr) << field.object;
        // A QLabel's accessible name is by default its own text, which would give a reader the
        // value without its title. The page therefore has to set the name, and the value moves to
        // the description.
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(label);
        EXPECT_EQ(node->text(QAccessible::Name).toStdString(), field.name);
        EXPECT_EQ(node->text(QAccessible::Description), label->text()) << field.object;
        EXPECT_FALSE(label->text().isEmpty()) << field.object;
    }
    auto* name = page.findChild<QLineEdit*>(QString::fromLatin1(CPropertiesGeneralPage::kName));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(name)->text(QAccessible::Name).toStdString(),
              "Name");
    EXPECT_EQ(name->text(), QStringLiteral("Textures"));
}

// The CRC a save gives the file: content then name part, and for a file
// still taken from disk the disk file's name, whatever it is called here.
TEST_F(PropertiesPageTest, OneFileShowsItsCrcOthersShowNone) {
    // Writes the same three bytes under each disk name, so CRCs that differ here can differ only
    // through the name. The file is closed before AddFile so that its bytes are on disk. The
    // ASSERT macros return without a value, so the lambda must return void.
    const auto addFromDisk = [&](const QString& diskName, const QString& archivePath) {
        QFile file(m_scratch.filePath(diskName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write("abc"), 3);
        file.close();
        ASSERT_GE(m_doc.GetArchive()->AddFile(paths::ToWide(archivePath),
                                              disk::ToEngine(file.fileName()), 0, nullptr),
                  0);
    };
    addFromDisk(QStringLiteral("x.txt"), QStringLiteral("\\x.txt"));
    addFromDisk(QStringLiteral("notes.bin"), QStringLiteral("\\Art\\renamed.txt"));
    // A null shown means that the field reads "(Not Available)" and is disabled. The second and
    // third rows reach the same file, once by location and name and once by a name that carries
    // its folder, and must agree. Two files, or a file the archive does not have, give no CRC.
    const struct {
        QString location;
        QStringList files;
        const char* shown;
    } cases[] = {
        {QString(), {QStringLiteral("x.txt")}, "C2EDB196"},
        {QStringLiteral("\\Art\\"), {QStringLiteral("renamed.txt")}, "DB47CC55"},
        {QString(), {QStringLiteral("Art\\renamed.txt")}, "DB47CC55"},
        {QString(), {QStringLiteral("x.txt"), QStringLiteral("Art\\renamed.txt")}, nullptr},
        {QString(), {QStringLiteral("gone.txt")}, nullptr},
    };
    for (const auto& c : cases) {
        PropertiesSubject subject;
        subject.location = c.location;
        subject.files = c.files;
        CPropertiesGeneralPage page(m_doc, subject);
        auto* crc = page.findChild<QLabel*>(QString::fromLatin1(CPropertiesGeneralPage::kFileCrc));
        ASSERT_NE(crc, nullptr);
        EXPECT_EQ(crc->text().toStdString(), c.shown ? c.shown : "(Not Available)")
            << c.files.join(u',').toStdString();
        EXPECT_EQ(crc->isEnabled(), c.shown != nullptr) << c.files.join(u',').toStdString();
    }
    // Saved, the file's data lies in the archive, and its name there ends the CRC.
    ASSERT_TRUE(m_doc.OnSaveDocument(m_scratch.filePath(QStringLiteral("saved.Arch00"))));
    // The content is still "abc", yet the CRC goes from DB47CC55 to 5A179329: before the save the
    // name part was notes.bin, now it is renamed.txt.
    PropertiesSubject saved;
    saved.location = QStringLiteral("\\Art\\");
    saved.files = QStringList{QStringLiteral("renamed.txt")};
    CPropertiesGeneralPage page(m_doc, saved);
    auto* crc = page.findChild<QLabel*>(QString::fromLatin1(CPropertiesGeneralPage::kFileCrc));
    ASSERT_NE(crc, nullptr);
    EXPECT_EQ(crc->text(), QStringLiteral("5A179329"));
}

} // namespace
} // namespace boxmoor::test
