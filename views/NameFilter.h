#pragma once

#include <QString>
#include <QStringMatcher>
#include <QStringView>

namespace boxmoor {

// Which names the list shows while the user filters its folder: a text
// without '*' or '?' keeps the names that contain it; with them it is a
// pattern the whole name must match, '*' standing for any run of
// characters and '?' for one. Letter case is ignored. An empty text keeps
// every name.
class NameFilter {
public:
    NameFilter() = default;
    explicit NameFilter(const QString& text);

    bool IsEmpty() const { return m_text.isEmpty(); }
    const QString& Text() const { return m_text; }
    bool Matches(QStringView name) const;
    // Whether every name this filter keeps, wider keeps as well: typing on
    // only narrows what is shown.
    bool Narrows(const NameFilter& wider) const;

    friend bool operator==(const NameFilter& a, const NameFilter& b) {
        return a.m_text == b.m_text;
    }

private:
    bool MatchesPattern(QStringView name) const;

    QString m_text;
    QString m_folded; // the pattern, case folded
    bool m_isPattern = false;
    QStringMatcher m_matcher;
};

} // namespace boxmoor
