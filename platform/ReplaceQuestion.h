#pragma once

#include <QtCore/QString>

#include <cstdint>
#include <cstdio>

namespace boxmoor {

// The answers of the replace question: IDYES (6), IDNO (7), IDCANCEL (2) and
// this one, "Yes to All".
inline constexpr int IDYESTOALL = 1006;

// Asks whether a file that the archive already holds is to be replaced by
// the one from disk. UI thread only; the window one shows the replace dialog.
class IReplaceQuestion {
public:
    virtual ~IReplaceQuestion() = default;
    virtual int Ask(const QString& name, std::uint64_t archiveSize, std::uint64_t diskSize) = 0;
};

// Nobody can answer at a console: Yes to All, and it says so once.
class ConsoleReplaceQuestion final : public IReplaceQuestion {
public:
    explicit ConsoleReplaceQuestion(std::FILE* out = stderr) : m_out(out) {}
    int Ask(const QString& name, std::uint64_t archiveSize, std::uint64_t diskSize) override;

private:
    std::FILE* m_out;
};

// Asks through the installed question from any thread (a worker waits for
// the UI thread). A silent run never blocks: it answers Yes to All and says
// nothing.
int AskReplaceQuestion(const QString& name, std::uint64_t archiveSize, std::uint64_t diskSize);
// The same through a given question, for callers that bring their own.
int AskReplaceQuestionThrough(IReplaceQuestion& question, bool silent, const QString& name,
                              std::uint64_t archiveSize, std::uint64_t diskSize);

} // namespace boxmoor
