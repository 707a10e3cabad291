/*
 * Turns an archive into text lines that tests can compare with ==. The walk keeps folders still to
 * visit in a list used as a stack, writes each folder's line and its files' lines, then queues its
 * subfolders.
 */
#include "tests/document/TreeSnapshot.h"

#include "engine/IArchiveFile.h"

namespace boxmoor::test {

QStringList Names(const StringArrayPtr& names) {
    QStringList list;
    if (names) {
        for (const std::u16string& name : *names)
            list.append(QString::fromStdU16String(name));
    }
    return list;
}

namespace {

QString FileLine(IArchiveFile& archive, const QString& path) {
    const std::u16string wide = path.toStdU16String();
    const std::optional<FileListing> file = archive.Stat(wide);
    const std::uint64_t size = file ? file->size : 0;
    const std::int32_t level = file ? file->level : -1;
    // The spare byte keeps the buffer from being empty for a file of size 0; count then trims it
    // to what was extracted.
    QByteArray data(static_cast<qsizetype>(size) + 1, '\0');
    std::uint32_t count = 0;
    archive.ClearCancel();
    if (FAILED(archive.ExtractToBuffer(wide, data.data(), static_cast<std::uint32_t>(data.size()),
                                       &count)))
        data = "<unreadable>";
    else
        data.resize(count);
    // Bytes go out as hex, so binary data stays plain text: "top" ends the line as 746f70.
    return QStringLiteral("F %1 %2 %3 %4")
        .arg(path)
        .arg(size)
        .arg(level)
        .arg(QString::fromLatin1(data.toHex()));
}

} // namespace

QStringList TreeSnapshot(IArchiveFile& archive) {
    QStringList lines{
        QStringLiteral("download %1 crc %2").arg(archive.GetDownload()).arg(archive.GetCrc())};
    QStringList pending{QString()};
    while (!pending.isEmpty()) {
        const QString folder = pending.takeLast();
        const std::u16string wide =
            (folder.isEmpty() ? QStringLiteral("\\") : folder).toStdU16String();
        lines.append(QStringLiteral("D ") + folder);
        StringArrayPtr files;
        static_cast<void>(archive.GetFiles(wide, &files));
        for (const QString& name : Names(files))
            lines.append(FileLine(archive, folder + u'\\' + name));
        StringArrayPtr subfolders;
        static_cast<void>(archive.GetSubfolders(wide, &subfolders));
        const QStringList names = Names(subfolders);
        // Pushed in reverse because takeLast pops from the end: with subfolders b and c, b and all
        // below it come before c.
        for (auto name = names.crbegin(); name != names.crend(); ++name)
            pending.append(folder + u'\\' + *name);
    }
    return lines;
}

} // namespace boxmoor::test
