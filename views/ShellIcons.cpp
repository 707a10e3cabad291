/*
 * Turns a file name into a type name and an icon, and supplies the folder tree's icon and the icon
 * theme fallback. A lookup goes from the case-folded extension to a cached type index; on a miss
 * the game's own type names are tried first, then the MIME database. Types and icons sit in two
 * lists that only grow, so an index once handed out stays good for the life of the object. The
 * constructor fills the first slots of both, and the fallbacks for bad indexes and missing icons
 * rest on them.
 */
#include "views/ShellIcons.h"

#include "platform/QtText.h"
#include "platform/ShellTypes.h"
#include "resources/FileTypes.h"
#include "resources/Strings.h"

#include <QApplication>
#include <QStandardPaths>
#include <QStyle>

#include <algorithm>
#include <numeric>

namespace boxmoor {
namespace {

QIcon StyleIcon(QStyle::StandardPixmap pixmap) {
    return QApplication::style() ? QApplication::style()->standardIcon(pixmap) : QIcon();
}

// The desktop's generic icon that suits a game type, from its type name.
QString GameTypeIconName(const QString& typeName) {
    struct Kind {
        QStringView word;
        QStringView icon;
    };
    // The first match wins, so "Archive Script" must stand before "Archive", which it also
    // contains.
    static constexpr Kind kKinds[] = {
        {u"Archive Script", u"text-x-script"}, {u"Archive", u"package-x-generic"},
        {u"Texture", u"image-x-generic"},      {u"Sound", u"audio-x-generic"},
        {u"Video", u"video-x-generic"},
    };
    for (const Kind& kind : kKinds) {
        if (typeName.contains(kind.word))
            return kind.icon.toString();
    }
    return QStringLiteral("application-x-generic");
}

} // namespace

void InstallIconThemeFallback() {
    // Without a desktop the icon theme is often bare hicolor, which has no
    // type icons; Adwaita (a dependency of the set-up) has them.
    // A platform without a desktop theme (offscreen) knows neither a theme
    // nor where the themes lie.
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(QStringLiteral("hicolor"));
    // Setting the search paths replaces the whole list, so the present ones are kept and the new
    // folders go after them.
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& folder :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                   QStandardPaths::LocateDirectory)) {
        if (!paths.contains(folder))
            paths << folder;
    }
    QIcon::setThemeSearchPaths(paths);
    // A bare hicolor counts as no fallback; any other theme already chosen is left alone.
    const QString fallback = QIcon::fallbackThemeName();
    if (fallback.isEmpty() || fallback == u"hicolor")
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
}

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

// "a.tar.gz" gives "gz" and ".cfg" gives "cfg"; "name." gives an empty text, just as a name
// without a dot does.
QString NameExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

ShellIcons::ShellIcons() {
    // Index 0: the generic file.
    m_icons.push_back(
        QIcon::fromTheme(QStringLiteral("text-x-generic"), StyleIcon(QStyle::SP_FileIcon)));
    const QMimeType directory = m_mimeTypes.mimeTypeForName(QStringLiteral("inode/directory"));
    QString typeName = ProgramLanguageComment(directory);
    if (typeName.isEmpty())
        typeName = LoadQString(res::StringId::IDS_TYPE_FOLDER);
    const int icon = static_cast<int>(m_icons.size());
    m_icons.push_back(QIcon::fromTheme(QStringLiteral("folder"), StyleIcon(QStyle::SP_DirIcon)));
    // Must be the first call of TypeOf, since the folder type's fixed index 0 is simply the first
    // slot of the type list.
    TypeOf(typeName, icon); // kFolderType
}

ShellIcons::TypeIndex ShellIcons::FileType(const QString& name) {
    // Folding the case lets "A.TXT" and "b.txt" share one entry.
    const QString extension = NameExtension(name).toCaseFolded();
    if (const auto found = m_byExtension.constFind(extension); found != m_byExtension.cend())
        return found.value();
    const TypeIndex type = NewFileType(extension, name);
    m_byExtension.insert(extension, type);
    return type;
}

ShellIcons::TypeIndex ShellIcons::NewFileType(const QString& extension, const QString& name) {
    // The game's own types are named as its file dialogs name them.
    if (const QString gameType = ToQString(res::GameTypeName(extension.toStdU16String()));
        !gameType.isEmpty())
        return TypeOf(gameType, IconIndex(GameTypeIconName(gameType), {}));
    // A made-up name with only the extension, so that the answer is the
    // same for every file that shares it.
    const QMimeType type = m_mimeTypes.mimeTypeForFile(QStringLiteral("x.") + extension,
                                                       QMimeDatabase::MatchExtension);
    const QString typeName = extension.isEmpty() || !type.isValid() || type.isDefault()
                                 ? UnknownTypeName(NameExtension(name))
                                 : ProgramLanguageComment(type);
    // A type the database doesn't know shares the generic file icon at index 0.
    if (!type.isValid() || type.isDefault())
        return TypeOf(typeName, 0);
    return TypeOf(typeName, IconIndex(type.iconName(), type.genericIconName()));
}

// Name and icon together form the key: the same name with another icon gets an index of its own,
// while a repeated pair gets the old one back.
ShellIcons::TypeIndex ShellIcons::TypeOf(const QString& typeName, int icon) {
    const std::pair<QString, int> entry{typeName, icon};
    if (const auto found = m_typeByEntry.constFind(entry); found != m_typeByEntry.cend())
        return found.value();
    const auto index = static_cast<TypeIndex>(m_types.size());
    m_types.push_back(Entry{typeName, icon});
    m_typeByEntry.insert(entry, index);
    return index;
}

// An index out of range yields the folder type. The reference points into the list, so it must not
// be held across a call that may add a type.
const ShellIcons::Entry& ShellIcons::Type(TypeIndex index) const {
    return index < m_types.size() ? m_types[index] : m_types[kFolderType];
}

// The result is indexed by type: for Folder, Texture, archive, texture the sorted indexes are 2,
// 0, 1, 3 and the places come out as 1, 2, 0, 2. The place rises by one only where neighbours
// differ in name. A type added later has no place in it, so it must then be worked out anew.
std::vector<std::uint32_t> ShellIcons::TypeOrder() const {
    std::vector<TypeIndex> byName(m_types.size());
    std::iota(byName.begin(), byName.end(), TypeIndex{0});
    const auto compare = [this](TypeIndex a, TypeIndex b) {
        return m_types[a].typeName.compare(m_types[b].typeName, Qt::CaseInsensitive);
    };
    std::sort(byName.begin(), byName.end(),
              [&compare](TypeIndex a, TypeIndex b) { return compare(a, b) < 0; });
    std::vector<std::uint32_t> place(m_types.size(), 0);
    for (std::size_t i = 1; i < byName.size(); ++i)
        place[byName[i]] = place[byName[i - 1]] + (compare(byName[i - 1], byName[i]) != 0);
    return place;
}

// Cached under the icon name alone, so the generic name given on the first call decides the
// fallback for later ones. An icon the theme lacks is stored too, as a copy of its fallback in a
// slot of its own.
int ShellIcons::IconIndex(const QString& iconName, const QString& genericIconName) {
    if (const auto found = m_iconByName.constFind(iconName); found != m_iconByName.cend())
        return found.value();
    const QIcon icon =
        QIcon::fromTheme(iconName, QIcon::fromTheme(genericIconName, m_icons.front()));
    const int index = static_cast<int>(m_icons.size());
    m_icons.push_back(icon);
    m_iconByName.insert(iconName, index);
    return index;
}

QString ShellIcons::UnknownTypeName(const QString& extension) {
    if (extension.isEmpty())
        return LoadQString(res::StringId::IDS_TYPE_FILE);
    return LoadQString(res::StringId::IDS_TYPE_EXTENSION_FILE).arg(extension.toUpper());
}

QIcon ShellIcons::Icon(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_icons.size())
        return m_icons.front();
    return m_icons[static_cast<std::size_t>(index)];
}

} // namespace boxmoor
