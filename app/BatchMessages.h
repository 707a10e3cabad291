#pragma once

#include "resources/Strings.h"

#include <QStringList>

namespace boxmoor {

// An error box (OK button, error icon) owned by the main window, caption and
// text from the string table, the text's inserts filled in order. A number
// insert is passed as its decimal text.
void ShowErrorMessage(res::StringId caption, res::StringId text, const QStringList& inserts = {});

// The same, except that a silent run shows nothing.
void ShowBatchMessage(res::StringId caption, res::StringId text, const QStringList& inserts = {});

// Writes the text to stderr as it stands (it carries its own line end).
void PrintLine(const QString& text);

} // namespace boxmoor
