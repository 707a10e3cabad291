#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace boxmoor {

class IDocumentCore;

// The current folder of the document and its back and next history.
class CFolderNavigation {
public:
    explicit CFolderNavigation(IDocumentCore& core);

    const QString& GetCurrentFolder() const { return m_strFolder; }
    // Back or Next with nowhere to go sounds this; nothing by default.
    void SetBeepHandler(std::function<void()> beep) { m_beep = std::move(beep); }
    void NavigateTo(const QString& folder);
    bool GoBack();
    bool GoForward();
    bool GoUp();
    bool CanGoBack() const { return !m_backStack.isEmpty(); }
    bool CanGoForward() const { return !m_forwardStack.isEmpty(); }
    bool IsInCurrentFolder(const QString& path) const;
    bool StripCurrentFolder(QString& path) const;
    // At the root with no history, as a new archive starts; tells no view.
    void Reset();

private:
    bool StepThroughHistory(QStringList& from, QStringList& to);
    void ChangeFolder(const QString& folder);

    IDocumentCore& m_core;
    std::function<void()> m_beep;
    QString m_strFolder;
    QStringList m_backStack;
    QStringList m_forwardStack;
};

} // namespace boxmoor
