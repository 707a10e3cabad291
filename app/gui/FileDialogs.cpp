/*
 * Turns entries of the file-type table into dialog filters and asks the user for archive paths.
 * BuildFilterString joins the entries into one text separated by '|', and
 * FilterStringToNameFilters cuts it up again into the items Qt expects. The open and save dialogs
 * share MakeArchiveDialog for their setup and RunForPath for the result, and differ only in mode,
 * title and preselected file.
 */
#include "app/gui/FileDialogs.h"

#include "platform/QtText.h"
#include "resources/FileTypes.h"

#include <QFileDialog>

#include <memory>
#include <vector>

namespace boxmoor {
namespace {

// Drops a trailing "(...)" that repeats the patterns in the description.
QString DescriptionWithoutPatterns(QString description) {
    description = description.trimmed();
    if (description.endsWith(u')')) {
        // Only the last bracket goes: "Sound (old) (*.wav)" becomes "Sound (old)". Otherwise the
        // patterns added later would show twice.
        const qsizetype open = description.lastIndexOf(u'(');
        if (open >= 0)
            description = description.left(open).trimmed();
    }
    return description;
}

// Splits at semicolons, so "*.a;*.b" gives two patterns; empty pieces are dropped.
QStringList PatternsOf(const QString& patternList) {
    QStringList patterns;
    for (const QString& pattern : patternList.split(u';', Qt::SkipEmptyParts))
        patterns.push_back(pattern == u"*.*" ? QStringLiteral("*") : pattern.trimmed());
    return patterns;
}

std::unique_ptr<QFileDialog> MakeArchiveDialog(QWidget* owner, QFileDialog::AcceptMode mode) {
    auto dialog = std::make_unique<QFileDialog>(owner);
    dialog->setAcceptMode(mode);
    dialog->setNameFilters(
        FilterStringToNameFilters(BuildFilterString({kFileTypeArchive, kFileTypeAllFiles})));
    // A name typed without an extension gets this one, so "level" is saved as "level.Arch00".
    dialog->setDefaultSuffix(QStringLiteral("Arch00"));
    return dialog;
}

QString RunForPath(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.front();
}

} // namespace

QString BuildFilterString(const std::vector<int>& entries) {
    QString filter;
    for (const int entry : entries) {
        const std::u16string text = res::FileTypeEntryText(entry);
        filter += ToQString(text);
    }
    filter += u'|';
    return filter;
}

QStringList FilterStringToNameFilters(const QString& filter) {
    // Pairs of description and pattern list; the final lone '|' leaves an
    // empty tail that belongs to no pair.
    const QStringList parts = filter.split(u'|');
    QStringList nameFilters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QStringList patterns = PatternsOf(parts[i + 1]);
        // Two entries, "A|*.a|B|*.b||", split into six parts, so the last round sees a pair of
        // empty ones. This check drops that pair, as it does an entry without patterns.
        if (patterns.isEmpty())
            continue;
        // Both values go in with one call, so a "%2" inside a description is not taken for a
        // placeholder.
        nameFilters.push_back(QStringLiteral("%1 (%2)").arg(DescriptionWithoutPatterns(parts[i]),
                                                            patterns.join(u' ')));
    }
    return nameFilters;
}

QString AskOpenArchivePath(QWidget* owner) {
    return AskExistingArchivePath(owner, {});
}

QString AskExistingArchivePath(QWidget* owner, const QString& title) {
    const auto dialog = MakeArchiveDialog(owner, QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    if (!title.isEmpty())
        dialog->setWindowTitle(title);
    return RunForPath(*dialog);
}

QString AskSaveArchivePath(QWidget* owner, const QString& initialPath) {
    const auto dialog = MakeArchiveDialog(owner, QFileDialog::AcceptSave);
    // Lets the user name a file that does not exist yet.
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!initialPath.isEmpty())
        dialog->selectFile(initialPath);
    return RunForPath(*dialog);
}

} // namespace boxmoor
