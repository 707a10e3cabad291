/*
 * Builds the Properties dialog from a subject the views have gathered. The page picks its mode
 * from the subject and fills its fields once, while being constructed, reading levels and file
 * content from the document at that moment. When the caller asks for the root page, the derived
 * class appends two flag check boxes below those fields. A click on one marks the page modified,
 * which reaches the sheet through the handler and enables Apply; applying writes the flags and
 * clears the mark again. The page keeps a reference to the document, which must outlive it.
 */
#include "views/PropertiesSheet.h"

#include "document/ArchivePaths.h"
#include "document/BoxmoorDoc.h"
#include "engine/FileCrc.h"
#include "engine/IEntryStream.h"
#include "engine/TextCodec.h"
#include "platform/MessageBox.h"
#include "platform/MessageFormat.h"
#include "platform/QtText.h"
#include "resources/Menus.h"
#include "views/AccessibleValue.h"
#include "views/ElidedLabel.h"
#include "views/FolderTreeModel.h"
#include "views/Format.h"
#include "views/ShellIcons.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <vector>

namespace boxmoor {
namespace {

using res::StringId;

constexpr int kIconSize = 32;

QFrame* Separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// The name is compared by address, not by its characters, so callers must pass the page's own
// constant; an equal text from elsewhere could get the plain label.
QLabel* ValueLabel(const char* name, QWidget* parent) {
    // The location is a path of any length; the other values are short.
    QLabel* label =
        name == CPropertiesGeneralPage::kLocation ? new ElidedLabel(parent) : new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// "Stored", "Level 6", or "Levels 0 to 9" for files that differ: the levels
// the next save packs them at. Empty for no files.
QString LevelsText(const CBoxmoorDoc& document, const PropertiesSubject& subject) {
    // Both stay unset until the first file, whose level then becomes lowest and highest at once.
    // Levels 6, 0 and 9 end as 0 and 9 and give the range text; 6 and 6 give the single level.
    std::optional<std::int32_t> lowest;
    std::optional<std::int32_t> highest;
    // The root's location is empty, yet the paths asked for start with a separator: file "a.txt"
    // in the root is looked up as "\a.txt".
    const QString folder = subject.location.isEmpty() ? QStringLiteral("\\") : subject.location;
    for (const QString& file : subject.files) {
        const std::int32_t level = document.ReadFileInfo(folder + file).compressionLevel;
        lowest = std::min(lowest.value_or(level), level);
        highest = std::max(highest.value_or(level), level);
    }
    if (!lowest)
        return {};
    if (*lowest != *highest)
        return FormatMessageText(LoadQString(StringId::IDS_PROPERTIES_LEVELS),
                                 {QString::number(*lowest), QString::number(*highest)});
    if (*lowest == 0)
        return LoadQString(StringId::IDS_PROPERTIES_LEVEL_STORED);
    return FormatMessageText(LoadQString(StringId::IDS_PROPERTIES_LEVEL),
                             {QString::number(*lowest)});
}

// The CRC a save gives the file, as 8 hex digits: the CRC-32 of its content
// followed by its name part, the disk file's name for a file still taken
// from disk. Empty when the content cannot be read.
QString FileCrcText(const CBoxmoorDoc& document, const QString& path, const QString& name) {
    IArchiveFile& archive = *document.GetArchive();
    const std::u16string wide = paths::ToWide(path);
    IEntryStream* opened = nullptr;
    if (FAILED(archive.OpenFileStream(wide, &opened)) || opened == nullptr)
        return {};
    // From here the stream is released on every return, a failed read included.
    const std::unique_ptr<IEntryStream, void (*)(IEntryStream*)> stream(
        opened, [](IEntryStream* s) { s->Release(); });
    FileCrc crc;
    std::vector<std::byte> buffer(std::size_t{64} * 1024);
    for (std::uint32_t read = 0;;) {
        if (FAILED(stream->Read(buffer.data(), static_cast<std::uint32_t>(buffer.size()), &read)))
            return {};
        if (read == 0)
            break;
        crc.Update(buffer.data(), read);
    }
    std::u16string fileName = paths::ToWide(name);
    // rfind gives npos when the path has no slash, and npos + 1 wraps to 0, so the whole text is
    // then the name.
    if (std::u16string disk; SUCCEEDED(archive.GetSourcePath(wide, &disk)))
        fileName = disk.substr(disk.rfind(u'/') + 1);
    // Padded because number() writes no leading zeros: 0x1A2B becomes "00001A2B".
    return QString::number(crc.Finish(WideToAnsi(fileName)), 16).toUpper().rightJustified(8, u'0');
}

QIcon ProgramIcon() {
    return QIcon(ToQString(res::kProgramIconPath));
}

// The theme's icon for several documents, else its copy icon; with neither in the theme, the shell
// icon that fileIcon selects.
QIcon MultipleSelectionIcon(const ShellIcons& icons, int fileIcon) {
    const QIcon themed = QIcon::fromTheme(QStringLiteral("document-multiple"),
                                          QIcon::fromTheme(QStringLiteral("edit-copy")));
    return themed.isNull() ? icons.Icon(fileIcon) : themed;
}

} // namespace

CPropertiesGeneralPage::CPropertiesGeneralPage(CBoxmoorDoc& document,
                                               const PropertiesSubject& subject, QWidget* parent)
    : QWidget(parent), m_document(document), m_mode(ModeOf(subject)) {
    Fill(subject);
}

// The name decides first, so a folder holding a single file is still shown as a folder, not as
// that file.
CPropertiesGeneralPage::Mode CPropertiesGeneralPage::ModeOf(const PropertiesSubject& subject) {
    if (subject.name)
        return subject.name->isEmpty() ? Mode::Root : Mode::Folder;
    return subject.files.size() == 1 ? Mode::SingleFile : Mode::Multiple;
}

QString CPropertiesGeneralPage::Title() const {
    return LoadQString(StringId::IDS_PROPERTIES_GENERAL);
}

// Runs once, from the constructor: it installs the page's layout, and a widget takes only one.
// m_mode must be set before, as it decides which parts of the subject may be read: the name is
// dereferenced only for a folder, files.front() only for a single file.
void CPropertiesGeneralPage::Fill(const PropertiesSubject& subject) {
    ShellIcons icons;
    QIcon icon;
    QString name;
    QString type;
    const auto fileCount = static_cast<int>(subject.files.size());
    // The described folder is itself part of folderCount, so it is taken off: a folder with two
    // subfolders arrives as 3 and shows 2. The multiple selection below counts all its folders
    // instead.
    QString contents = FormatItemCounts(fileCount, subject.folderCount - 1, false);
    switch (m_mode) {
    case Mode::Folder:
        icon = icons.Icon(icons.Folder().icon);
        name = *subject.name;
        type = icons.Folder().typeName;
        break;
    case Mode::Root:
        icon = ProgramIcon();
        name = RootItemText(m_document.GetTitle());
        type = LoadQString(StringId::IDS_PROPERTIES_ROOT_TYPE);
        break;
    case Mode::SingleFile: {
        const ShellIcons::Entry file = icons.File(subject.files.front());
        icon = icons.Icon(file.icon);
        name = subject.files.front();
        type = file.typeName;
        contents = LoadQString(StringId::IDS_PROPERTIES_NOT_AVAILABLE);
        break;
    }
    case Mode::Multiple:
        icon = MultipleSelectionIcon(icons, icons.File(QString()).icon);
        name = type = LoadQString(StringId::IDS_PROPERTIES_MULTIPLE);
        contents = FormatItemCounts(fileCount, subject.folderCount, false);
        break;
    }

    auto* grid = new QGridLayout(this);
    grid->setColumnStretch(1, 1);
    auto* iconLabel = new QLabel(this);
    iconLabel->setPixmap(icon.pixmap(kIconSize, kIconSize));
    auto* nameEdit = new QLineEdit(name, this);
    nameEdit->setObjectName(QString::fromLatin1(kName));
    nameEdit->setReadOnly(true);
    nameEdit->setAccessibleName(LoadQString(StringId::IDS_COLUMN_NAME));
    // Drawn on the dialog's own colour, so that it does not invite typing.
    QPalette readOnly = nameEdit->palette();
    readOnly.setColor(QPalette::Base, readOnly.color(QPalette::Window));
    nameEdit->setPalette(readOnly);
    nameEdit->setCursorPosition(0);
    grid->addWidget(iconLabel, 0, 0);
    grid->addWidget(nameEdit, 0, 1);
    grid->addWidget(Separator(this), 1, 0, 1, 2);

    const auto addField = [&](int row, StringId label, const char* objectName,
                              const QString& text) {
        QLabel* value = ValueLabel(objectName, this);
        const QString title = LoadQString(label);
        NameValueLabel(*value, title);
        SetLabelValue(*value, text);
        grid->addWidget(new QLabel(title, this), row, 0);
        grid->addWidget(value, row, 1);
        return value;
    };
    addField(2, StringId::IDS_PROPERTIES_TYPE, kType, type);
    addField(3, StringId::IDS_PROPERTIES_LOCATION, kLocation, subject.location);
    grid->addWidget(Separator(this), 4, 0, 1, 2);
    QLabel* contentsLabel = addField(5, StringId::IDS_PROPERTIES_CONTAINS, kContents, contents);
    contentsLabel->setEnabled(m_mode != Mode::SingleFile);
    const QString levels = LevelsText(m_document, subject);
    QLabel* levelsLabel =
        addField(6, StringId::IDS_PROPERTIES_COMPRESSION, kCompression,
                 levels.isEmpty() ? LoadQString(StringId::IDS_PROPERTIES_NOT_AVAILABLE) : levels);
    levelsLabel->setEnabled(!levels.isEmpty());
    const QString folder = subject.location.isEmpty() ? QStringLiteral("\\") : subject.location;
    // Computed for a single file only, as it reads the whole content before the page can show. The
    // name part is what follows the last separator: "sub\a.txt" gives "a.txt".
    const QString crc =
        m_mode == Mode::SingleFile
            ? FileCrcText(m_document, folder + subject.files.front(),
                          QStringView(subject.files.front()).split(u'\\').last().toString())
            : QString();
    QLabel* crcLabel =
        addField(7, StringId::IDS_PROPERTIES_FILE_CRC, kFileCrc,
                 crc.isEmpty() ? LoadQString(StringId::IDS_PROPERTIES_NOT_AVAILABLE) : crc);
    crcLabel->setEnabled(!crc.isEmpty());
    grid->setRowStretch(8, 1);
}

// Stores the state before telling the handler, so a handler that asks IsModified() gets the new
// answer. Without a handler the state is just kept.
void CPropertiesGeneralPage::SetModified(bool modified) {
    m_modified = modified;
    if (m_modifiedHandler)
        m_modifiedHandler(modified);
}

CPropertiesRootPage::CPropertiesRootPage(CBoxmoorDoc& document, const PropertiesSubject& subject,
                                         QWidget* parent)
    : CPropertiesGeneralPage(document, subject, parent),
      m_download(new QCheckBox(LoadQString(StringId::IDS_PROPERTIES_DOWNLOAD), this)),
      m_crc(new QCheckBox(LoadQString(StringId::IDS_PROPERTIES_CRC), this)) {
    // Fill() has given the page this layout in the base constructor, so the cast holds.
    auto* grid = static_cast<QGridLayout*>(layout());
    // The base page ends with the stretched empty row 8, so rowCount is 9. That stretch is
    // removed, the separator goes into row 9, the boxes into 10 and 11, and row 12 takes the spare
    // height; two stretched rows would leave a gap between the fields and the flags.
    const int row = grid->rowCount();
    grid->setRowStretch(row - 1, 0);
    grid->addWidget(Separator(this), row, 0, 1, 2);
    grid->addWidget(new QLabel(LoadQString(StringId::IDS_PROPERTIES_FLAGS), this), row + 1, 0);
    grid->addWidget(m_download, row + 1, 1);
    grid->addWidget(m_crc, row + 2, 1);
    grid->setRowStretch(row + 3, 1);
    m_download->setObjectName(QString::number(kDownload));
    m_crc->setObjectName(QString::number(kCrc));
    m_download->setChecked(document.GetDownload());
    m_crc->setChecked(document.GetCrc());
    // clicked, unlike toggled, is not emitted by setChecked(), so loading the flags leaves the
    // page unmodified. Clicking a box back to its old state still counts as a change.
    for (QCheckBox* box : {m_download, m_crc})
        connect(box, &QCheckBox::clicked, this, [this] { SetModified(true); });
}

void CPropertiesRootPage::Apply() {
    // One edit, undone as one.
    Document().SetFlags(m_download->isChecked(), m_crc->isChecked());
    CPropertiesGeneralPage::Apply();
}

CPropertiesSheet::CPropertiesSheet(CBoxmoorDoc& document, const PropertiesSubject& subject,
                                   bool rootPage, QWidget* parent)
    : QDialog(parent), m_page(rootPage ? new CPropertiesRootPage(document, subject)
                                       : new CPropertiesGeneralPage(document, subject)),
      m_buttons(new QDialogButtonBox(
          QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this)) {
    setWindowTitle(LoadQString(StringId::IDS_PROPERTIES_TITLE));
    auto* tabs = new QTabWidget(this);
    // addTab gives the page, created without a parent, to the tab widget, so it is destroyed with
    // the sheet.
    tabs->addTab(m_page, m_page->Title());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(m_buttons);

    QPushButton* apply = m_buttons->button(QDialogButtonBox::Apply);
    apply->setEnabled(false);
    // The page starts unmodified, which matches the disabled button; from then on this handler
    // switches it.
    m_page->SetModifiedHandler([apply](bool modified) { apply->setEnabled(modified); });
    connect(apply, &QPushButton::clicked, this, [this] { m_page->Apply(); });
    // Applies first, so that the flags are in the document by the time accept() ends the dialog.
    connect(m_buttons, &QDialogButtonBox::accepted, this, [this] {
        m_page->Apply();
        accept();
    });
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setMinimumWidth(360);
}

} // namespace boxmoor
