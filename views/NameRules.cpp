/*
 * Checks a typed name against one rule after another and reports the first it breaks, so a name
 * that breaks several gets one message: "a/b." is refused for its separator, not for its final
 * dot.
 */
#include "views/NameRules.h"

#include "document/ArchivePaths.h"

#include <QRegularExpression>

#include <algorithm>

namespace boxmoor {
namespace {

bool HoldsCharacterWindowsRefuses(const QString& name) {
    return std::any_of(name.begin(), name.end(), [](QChar c) {
        return c.unicode() < 0x20 || QStringView(u"<>:\"|?*").contains(c);
    });
}

// CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9, also with an
// extension ("nul.txt"), in any letter case.
bool IsDeviceName(const QString& name) {
    // Static, so the expression is compiled once. The anchors and the dot make it match
    // "nul.tar.gz" but not "console" or "com10".
    static const QRegularExpression device(
        QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])(\\..*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    return device.match(name).hasMatch();
}

} // namespace

std::optional<res::StringId> WhyNameIsRefused(const QString& name) {
    using res::StringId;
    if (name.contains(u'\\') || name.contains(u'/'))
        return StringId::IDS_RENAME_NAME_SEPARATOR;
    if (!paths::FitsCodePage(name))
        return StringId::IDS_RENAME_NAME_CODE_PAGE;
    if (HoldsCharacterWindowsRefuses(name))
        return StringId::IDS_RENAME_NAME_CHARACTERS;
    if (name.endsWith(u'.') || name.endsWith(u' '))
        return StringId::IDS_RENAME_NAME_END;
    if (IsDeviceName(name))
        return StringId::IDS_RENAME_NAME_DEVICE;
    return std::nullopt;
}

} // namespace boxmoor
