/*
 * Picks names that are still free in an archive folder. A caller lists the folder into a
 * TakenNames set, then has FreeFileName or FreeFolderName try numbered candidates until one is not
 * in it. The search asks only the set, never the archive, so a name just handed out counts as
 * taken only once it is added. Files are numbered in front, as in "Copy (2) of a.txt", folders
 * behind, as in "a (2)".
 */
#include "document/FreeNames.h"

#include "document/ArchivePaths.h"
#include "engine/IArchiveFile.h"
#include "platform/QtText.h"

#include <QStringList>

#include <algorithm>
#include <limits>

namespace boxmoor {

namespace {

const QString kCopyWord = QStringLiteral("Copy ");
const QString kOfWord = QStringLiteral("of ");

// The decimal number at the start of text, as the C library reads it: text
// that is not a number reads as 0; a number too large for the search to count
// on from is 0 as well.
int LeadingNumber(QStringView text) {
    qsizetype end = 0;
    if (end < text.size() && (text[end] == u'-' || text[end] == u'+'))
        ++end;
    // isDigit also accepts digits of other scripts; the bound limits the scan to ASCII.
    while (end < text.size() && text[end].isDigit() && text[end].unicode() < 128)
        ++end;
    bool ok = false;
    const int number = text.left(end).toInt(&ok);
    // Staying below half the range leaves the search room to count up without overflowing.
    return ok && number < std::numeric_limits<int>::max() / 2 ? number : 0;
}

QString Candidate(const QString& base, int number) {
    // For "a.txt", 0 gives "a.txt", 1 "Copy of a.txt" and 2 "Copy (2) of a.txt".
    if (number <= 0)
        return base;
    if (number == 1)
        return QStringLiteral("Copy of ") + base;
    return QStringLiteral("Copy (%1) of ").arg(number) + base;
}

template <typename Listing>
TakenNames ListNames(IArchiveFile& archive, const QString& folder, Listing listing) {
    StringArrayPtr names;
    if (FAILED((archive.*listing)(paths::ToWide(folder), &names)) || !names)
        return {};
    QStringList list;
    list.reserve(static_cast<qsizetype>(names->size()));
    for (const std::u16string& name : *names)
        list.append(ToQString(name));
    // True marks a listing that succeeded, even an empty one.
    return TakenNames(true, list);
}

} // namespace

TakenNames TakenFileNames(IArchiveFile& archive, const QString& folder) {
    return ListNames(archive, folder, &IArchiveFile::GetFiles);
}

TakenNames TakenFolderNames(IArchiveFile& archive, const QString& folder) {
    return ListNames(archive, folder, &IArchiveFile::GetSubfolders);
}

TakenNames::TakenNames(bool listed, const QStringList& names) : m_listed(listed) {
    m_folded.reserve(names.size());
    for (const QString& name : names)
        Add(name);
}

bool TakenNames::Contains(const QString& name) const {
    // Folded just as Add does it, so "A.TXT" finds "a.txt".
    return m_folded.contains(name.toCaseFolded());
}

void TakenNames::Add(const QString& name) {
    m_folded.insert(name.toCaseFolded());
}

// "Copy (3) of a.txt" gives base "a.txt" and number 3; "Copy of a.txt" gives the same base with 0.
CopyName ParseCopyName(const QString& name) {
    CopyName parsed{name, 0};
    if (!name.startsWith(kCopyWord))
        return parsed;
    QString rest = name.mid(kCopyWord.size());
    const qsizetype close = rest.indexOf(u')');
    if (rest.startsWith(u'(') && close >= 0) {
        parsed.number = LeadingNumber(QStringView(rest).mid(1));
        // The ')' and the one character after it (normally a space) go too.
        rest.remove(0, close + 2);
    }
    if (rest.startsWith(kOfWord))
        rest.remove(0, kOfWord.size());
    parsed.base = rest;
    return parsed;
}

QString FreeFolderName(const QString& name, const TakenNames& taken) {
    if (!taken.Contains(name))
        return name;
    // A number already in the name is not parsed: a taken "a (2)" becomes "a (2) (2)".
    for (int number = 2;; ++number) {
        // Both values go into one arg call, so a "%1" or "%2" inside the folder name is not
        // replaced.
        const QString candidate = QStringLiteral("%1 (%2)").arg(name, QString::number(number));
        if (!taken.Contains(candidate))
            return candidate;
    }
}

QString FreeFileName(const QString& name, const TakenNames& taken) {
    // Without a listing there is nothing to compare with, so the name is returned as it came.
    if (!taken.Listed())
        return name;
    // The search resumes at the name's own number: a taken "Copy (2) of a.txt" leads to "Copy (3)
    // of a.txt", while "Copy of a.txt" starts at plain "a.txt".
    const CopyName parsed = ParseCopyName(name);
    // Negative numbers read from a name start where an unnumbered one does.
    for (int number = std::max(parsed.number, 0);; ++number) {
        const QString candidate = Candidate(parsed.base, number);
        if (!taken.Contains(candidate))
            return candidate;
    }
}

} // namespace boxmoor
