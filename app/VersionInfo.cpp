/*
 * Collects the program's version strings from the string table and the build's macros, and fills
 * the version line's template from them.
 */
#include "app/VersionInfo.h"

#include "app/Revision.h"
#include "platform/MessageBox.h"

namespace boxmoor {

VersionStrings ReadProgramVersion() {
    return {LoadQString(res::StringId::IDS_APP_TITLE), QStringLiteral(BOXMOOR_FILE_VERSION),
            LoadQString(res::StringId::IDS_LEGAL_NOTICE), QStringLiteral(BOXMOOR_BUILD_STRING)};
}

QString FormatVersionLine(const VersionStrings& version) {
    // The table text has two printf-style %s slots, filled in order.
    const QString format = LoadQString(res::StringId::IDS_VERSION_LINE);
    const QString values[] = {version.fileVersion, version.buildString};
    QString line;
    qsizetype from = 0;
    for (const QString& value : values) {
        // The search runs over the template and resumes after the slot just filled, so a "%s"
        // inside a value is not taken for a slot. Values beyond the last slot are dropped.
        const qsizetype slot = format.indexOf(u"%s", from);
        if (slot < 0)
            break;
        line.append(QStringView(format).mid(from, slot - from)).append(value);
        from = slot + 2;
    }
    return line.append(QStringView(format).mid(from));
}

} // namespace boxmoor
