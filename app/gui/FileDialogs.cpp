#include "app/gui/FileDialogs.h"

#include <QFileDialog>

#include <array>
#include <memory>
#include <vector>

namespace boxmoor {
namespace {

// How an entry's inserts are filled.
enum class Inserts {
    Described,   // the extensions once for the description, again for the pattern
    PatternOnly, // the extensions for the pattern alone
};

struct FileType {
    const char16_t* format;
    std::vector<const char16_t*> extensions;
    Inserts inserts = Inserts::Described;
};

constexpr char16_t kProductWord[] = u"VORN";

const std::array<FileType, kFileTypeCount>& FileTypes() {
    static const std::array<FileType, kFileTypeCount> table = {{
        {u"All Files (*.*)|*.*|", {}},
        {u"%s World Files (*.%s;*.%s)|*.%s;*.%s|", {u"World00c", u"World00a"}},
        {u"%s Packed World Files (*.%s)|*.%s|", {u"World00p"}},
        {u"%s Model Files (*.%s;*.%s)|*.%s;*.%s|", {u"Model00c", u"Model00a"}},
        {u"%s Packed Model Files (*.%s)|*.%s|", {u"Model00p"}},
        {u"%s Effect Files (*.%s;*.%s)|*.%s;*.%s|", {u"Fx00c", u"Fx00a"}},
        {u"%s Packed Effect Files (*.%s)|*.%s|", {u"Fx00p"}},
        {u"%s Key Files (*.%s;*.%s)|*.%s;*.%s|", {u"Key00c", u"Key00a"}},
        {u"%s Texture Source Files (*.%s)|*.%s|", {u"dds"}},
        {u"%s Material Files (*.%s)|*.%s|", {u"Mat00"}},
        {u"%s Material Dependency Files (*.%s;*.%s)|*.%s;*.%s|", {u"Mat00dc", u"Mat00da"}},
        {u"%s Texture Animation Files (*.%s)|*.%s|", {u"TxAnm00"}},
        {u"%s Texture Animation Dependency Files (*.%s;*.%s)|*.%s;*.%s|",
         {u"TxAnm00dc", u"TxAnm00da"}},
        {u"%s Video Files (*.%s)|*.%s|", {u"bik"}},
        {u"%s Shader Files (*.%s)|*.%s|", {u"fx"}},
        {u"%s Shader Files (*.%s;*.%s;*.%s)|*.%s;*.%s;*.%s|", {u"fx", u"fxi", u"fxh"}},
        {u"%s Sound Files (*.%s)|*.%s|", {u"wav"}},
        {u"%s Compressed World Files (*.%s)|*.%s|", {u"World00c"}},
        {u"%s Uncompressed World Files (*.%s)|*.%s|", {u"World00a"}},
        {u"%s Compressed Model Files (*.%s)|*.%s|", {u"Model00c"}},
        {u"%s Uncompressed Model Files (*.%s)|*.%s|", {u"Model00a"}},
        {u"%s Compressed Effect Files (*.%s)|*.%s|", {u"Fx00c"}},
        {u"%s Uncompressed Effect Files (*.%s)|*.%s|", {u"Fx00a"}},
        {u"%s Compressed Key Files (*.%s)|*.%s|", {u"Key00c"}},
        {u"%s Uncompressed Key Files (*.%s)|*.%s|", {u"Key00a"}},
        {u"All Supported Files |*.%s;*.%s;*.%s;*.%s;*.%s;*.%s;*.%s;*.%s|",
         {u"Model00a", u"Model00c", u"World00a", u"World00c", u"Fx00a", u"Fx00c", u"Key00a",
          u"Key00c"},
         Inserts::PatternOnly},
        {u"Game Database Root Files (*.%s)|*.%s|", {u"Gamdb00s"}},
        {u"Game Database Packed Files (*.%s)|*.%s|", {u"Gamdb00p"}},
        {u"Game Database Dependency Files (*.%s;*.%s)|*.%s;*.%s|", {u"Gamdb00dc", u"Gamdb00da"}},
        {u"Phrasebox Source Files (*.%s)|*.%s|", {u"Strdb00s"}},
        {u"Phrasebox Packed Files (*.%s)|*.%s|", {u"Strdb00p"}},
        {u"Phrasebox Packed Files (*.%s)|*.%s|", {u"Strdb00l"}},
        {u"Phrasebox Dependency Files (*.%s;*.%s)|*.%s;*.%s|", {u"Strdb00dc", u"Strdb00da"}},
        {u"Archive Files (*.%s)|*.%s|", {u"Arch00"}},
        {u"Archive Script Files (*.%s)|*.%s|", {u"Arch00s"}},
        {u"%s Texture Resource Files (*.%s;*.%s)|*.%s;*.%s|", {u"Texture00c", u"Texture00a"}},
        {u"%s Texture Animation Resource Files (*.%s;*.%s)|*.%s;*.%s|", {u"TxAnm00c", u"TxAnm00a"}},
        {u"%s Material Resource Files (*.%s;*.%s)|*.%s;*.%s|", {u"Mat00c", u"Mat00a"}},
        {u"%s Shader Resource Files (*.%s;*.%s)|*.%s;*.%s|", {u"Shader00c", u"Shader00a"}},
        {u"%s Video Resource Files (*.%s;*.%s)|*.%s;*.%s|", {u"Video00c", u"Video00a"}},
        {u"%s Sound Resource Files (*.%s;*.%s)|*.%s;*.%s|", {u"Sound00c", u"Sound00a"}},
        {u"%s XAct Sound Resource Files (*.%s)|*.%s|", {u"xwb"}},
        {u"%s Asset Database Files (*.%s)|*.%s|", {u"AssetDB00s"}},
    }};
    return table;
}

// The insert values in the order the entry's "%s" markers take them.
std::vector<QString> InsertsOf(const FileType& type) {
    std::vector<QString> values;
    const QString format = QString::fromUtf16(type.format);
    if (format.startsWith(u"%s"))
        values.push_back(QString::fromUtf16(kProductWord));
    const int rounds = type.inserts == Inserts::Described ? 2 : 1;
    for (int round = 0; round < rounds; ++round)
        for (const char16_t* extension : type.extensions)
            values.push_back(QString::fromUtf16(extension));
    return values;
}

QString FormatEntry(const FileType& type) {
    const QString format = QString::fromUtf16(type.format);
    const std::vector<QString> values = InsertsOf(type);
    QString text;
    std::size_t next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u's') {
            if (next < values.size())
                text += values[next++];
            ++i;
        } else {
            text += format[i];
        }
    }
    return text;
}

// Drops a trailing "(...)" that repeats the patterns in the description.
QString DescriptionWithoutPatterns(QString description) {
    description = description.trimmed();
    if (description.endsWith(u')')) {
        const qsizetype open = description.lastIndexOf(u'(');
        if (open >= 0)
            description = description.left(open).trimmed();
    }
    return description;
}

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
    const auto& types = FileTypes();
    QString filter;
    for (const int entry : entries) {
        if (entry >= 0 && entry < kFileTypeCount)
            filter += FormatEntry(types[static_cast<std::size_t>(entry)]);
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
        if (patterns.isEmpty())
            continue;
        nameFilters.push_back(QStringLiteral("%1 (%2)").arg(DescriptionWithoutPatterns(parts[i]),
                                                            patterns.join(u' ')));
    }
    return nameFilters;
}

QString AskOpenArchivePath(QWidget* owner) {
    const auto dialog = MakeArchiveDialog(owner, QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    return RunForPath(*dialog);
}

QString AskSaveArchivePath(QWidget* owner, const QString& initialPath) {
    const auto dialog = MakeArchiveDialog(owner, QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!initialPath.isEmpty())
        dialog->selectFile(initialPath);
    return RunForPath(*dialog);
}

} // namespace boxmoor
