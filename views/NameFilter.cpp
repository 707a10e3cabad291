#include "views/NameFilter.h"

namespace boxmoor {

NameFilter::NameFilter(const QString& text)
    : m_text(text), m_folded(text.toCaseFolded()),
      m_isPattern(text.contains(u'*') || text.contains(u'?')),
      m_matcher(text, Qt::CaseInsensitive) {}

bool NameFilter::Matches(QStringView name) const {
    if (m_text.isEmpty())
        return true;
    if (m_isPattern)
        return MatchesPattern(name);
    return m_matcher.indexIn(name) >= 0;
}

bool NameFilter::Narrows(const NameFilter& wider) const {
    // A text containing the wider one keeps only names that contain the
    // wider one too; patterns are simply tested afresh.
    return !m_isPattern && !wider.m_isPattern && m_text.contains(wider.m_text, Qt::CaseInsensitive);
}

bool NameFilter::MatchesPattern(QStringView name) const {
    // Greedy, going back only to the last '*': linear in practice, and
    // never worse than pattern length times name length.
    const QStringView pattern = m_folded;
    qsizetype p = 0;
    qsizetype n = 0;
    qsizetype starAt = -1;
    qsizetype resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == u'?' || pattern[p] == name[n].toCaseFolded())) {
            ++p;
            ++n;
        } else if (starAt >= 0) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

} // namespace boxmoor
