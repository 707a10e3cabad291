#pragma once

#include "platform/MessageBox.h"
#include "platform/ProgressRunner.h"

#include <cstdio>

namespace boxmoor {

// Writes text for a person at a terminal, as UTF-8. Control characters other
// than line breaks and tabs come out as '?': a file name must not be able to
// send the terminal commands.
void WriteToConsole(std::FILE* out, const QString& text);

// Message boxes where there is no display: one "Caption: text" block on the
// stream, never waiting for input.
class ConsoleMessageBoxService final : public IMessageBoxService {
public:
    explicit ConsoleMessageBoxService(std::FILE* out = stderr) : m_out(out) {}
    int Show(const WindowRef& owner, const QString& text, const QString& caption,
             MessageBoxType type) override;

private:
    std::FILE* m_out;
};

// Progress where there is no display: one line on stderr, redrawn in place,
// and only when stderr is a terminal and the run is not silent. Ctrl-C while
// it runs is the Cancel button. Needs the QCoreApplication for its loop.
class ConsoleProgressRunner final : public IProgressRunner {
public:
    int Run(IProgressJob& job, ProgressKind kind, const WindowRef& parent) override;
};

} // namespace boxmoor
