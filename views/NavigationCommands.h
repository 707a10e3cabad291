#pragma once

#include "platform/CommandRouter.h"

#include <functional>
#include <optional>

class QEvent;

namespace boxmoor {

class CBoxmoorDoc;

// Up, Back and Next, which the list and the tree share: the state when id
// is one of them (disabled without a document), nothing otherwise.
std::optional<CommandState> QueryNavigationCommand(const CBoxmoorDoc* document, int id);
void RunNavigationCommand(CBoxmoorDoc& document, int id);

// The browser keys and the mouse's side buttons.
enum class BrowserCommand { None, Back, Forward, Refresh };
BrowserCommand BrowserCommandOf(const QEvent& event);
// Back and Next through the document, Refresh through the view's own
// refresh; true when the event was one of them and a document is there.
bool RunBrowserCommand(CBoxmoorDoc* document, const QEvent& event,
                       const std::function<void()>& refresh);

} // namespace boxmoor
