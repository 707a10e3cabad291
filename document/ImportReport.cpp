// The lines of the messages that list paths.
#include "document/ImportReport.h"

#include "platform/MessageFormat.h"
#include "platform/QtText.h"

namespace boxmoor {

QString NotImportedLine(const NotImported& file) {
    return FormatMessageText(LoadQString(res::StringId::IDS_DOC_NOT_IMPORTED_ENTRY),
                             {file.path, file.reason});
}

QString ListedPaths(const QStringList& paths) {
    constexpr qsizetype kShown = 20;
    QString text = paths.mid(0, kShown).join(u'\n');
    if (paths.size() > kShown)
        text += u'\n' + FormatMessageText(LoadQString(res::StringId::IDS_DOC_NOT_IMPORTED_MORE),
                                          {static_cast<int>(paths.size() - kShown)});
    return text;
}

} // namespace boxmoor
