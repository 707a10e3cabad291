#include "views/ShellIcons.h"

#include "resources/Strings.h"

#include <QApplication>
#include <QStyle>

namespace boxmoor {
namespace {

QString Text(res::StringId id) {
    const std::u16string_view text = res::LoadString(id);
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QIcon StyleIcon(QStyle::StandardPixmap pixmap) {
    return QApplication::style() ? QApplication::style()->standardIcon(pixmap) : QIcon();
}

} // namespace

QIcon FolderTreeIcon() {
    constexpr int kSize = 16;
    const QIcon closed =
        QIcon::fromTheme(QStringLiteral("folder"), StyleIcon(QStyle::SP_DirClosedIcon));
    const QIcon open =
        QIcon::fromTheme(QStringLiteral("folder-open"), StyleIcon(QStyle::SP_DirOpenIcon));
    QIcon icon;
    icon.addPixmap(closed.pixmap(kSize), QIcon::Normal);
    icon.addPixmap(open.pixmap(kSize), QIcon::Selected);
    return icon;
}

QString NameExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

ShellIcons::ShellIcons() {
    m_icons.push_back(StyleIcon(QStyle::SP_FileIcon)); // index 0: the generic file
    const QMimeType directory = m_mimeTypes.mimeTypeForName(QStringLiteral("inode/directory"));
    QString typeName = directory.comment();
    if (typeName.isEmpty())
        typeName = Text(res::StringId::IDS_TYPE_FOLDER);
    m_folder.typeName = typeName;
    m_folder.icon = static_cast<int>(m_icons.size());
    m_icons.push_back(QIcon::fromTheme(QStringLiteral("folder"), StyleIcon(QStyle::SP_DirIcon)));
}

ShellIcons::Entry ShellIcons::File(const QString& name) {
    const QString extension = NameExtension(name).toCaseFolded();
    if (const auto found = m_byExtension.constFind(extension); found != m_byExtension.cend())
        return found.value();
    // A made-up name with only the extension, so that the answer is the
    // same for every file that shares it.
    const QMimeType type = m_mimeTypes.mimeTypeForFile(QStringLiteral("x.") + extension,
                                                       QMimeDatabase::MatchExtension);
    const QString typeName = extension.isEmpty() || !type.isValid() || type.isDefault()
                                 ? UnknownTypeName(NameExtension(name))
                                 : type.comment();
    return m_byExtension.insert(extension, Entry{typeName, IconIndex(type)}).value();
}

int ShellIcons::IconIndex(const QMimeType& type) {
    if (!type.isValid() || type.isDefault())
        return 0;
    const QString iconName = type.iconName();
    if (const auto found = m_iconByName.constFind(iconName); found != m_iconByName.cend())
        return found.value();
    const QIcon icon =
        QIcon::fromTheme(iconName, QIcon::fromTheme(type.genericIconName(), m_icons.front()));
    const int index = static_cast<int>(m_icons.size());
    m_icons.push_back(icon);
    m_iconByName.insert(iconName, index);
    return index;
}

QString ShellIcons::UnknownTypeName(const QString& extension) {
    if (extension.isEmpty())
        return Text(res::StringId::IDS_TYPE_FILE);
    return Text(res::StringId::IDS_TYPE_EXTENSION_FILE).arg(extension.toUpper());
}

QIcon ShellIcons::Icon(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_icons.size())
        return m_icons.front();
    return m_icons[static_cast<std::size_t>(index)];
}

} // namespace boxmoor
