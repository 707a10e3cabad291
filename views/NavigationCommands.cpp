/*
 * Maps command ids and raw key or mouse events onto the document's moves between folders. Commands
 * have a query for the enabled state and a separate run, and the run does not check that state
 * itself. Events are first reduced to a BrowserCommand, which RunBrowserCommand then carries out
 * on the document or through the view's refresh callback.
 */
#include "views/NavigationCommands.h"

#include "document/BoxmoorDoc.h"
#include "resources/Commands.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace boxmoor {

std::optional<CommandState> QueryNavigationCommand(const CBoxmoorDoc* document, int id) {
    bool enabled = false;
    switch (id) {
    case res::ID_GO_UP: {
        if (document) {
            const QString& folder = document->GetCurrentFolder();
            // Nothing lies above the root "\", and an empty path is treated as having no parent
            // either.
            enabled = !folder.isEmpty() && folder != QStringLiteral("\\");
        }
        break;
    }
    case res::ID_GO_BACK:
        enabled = document && document->CanGoBack();
        break;
    case res::ID_GO_FORWARD:
        enabled = document && document->CanGoForward();
        break;
    default:
        // No value, unlike a disabled state, tells the caller that the id is not a navigation
        // command.
        return std::nullopt;
    }
    return CommandState{enabled, std::nullopt};
}

void RunNavigationCommand(CBoxmoorDoc& document, int id) {
    switch (id) {
    case res::ID_GO_UP:
        document.GoUp();
        break;
    case res::ID_GO_BACK:
        document.GoBack();
        break;
    case res::ID_GO_FORWARD:
        document.GoForward();
        break;
    default:
        break;
    }
}

BrowserCommand BrowserCommandOf(const QEvent& event) {
    // The type is checked first because it is what makes the cast to the matching event class
    // valid.
    if (event.type() == QEvent::MouseButtonPress) {
        switch (static_cast<const QMouseEvent&>(event).button()) {
        case Qt::BackButton:
            return BrowserCommand::Back;
        case Qt::ForwardButton:
            return BrowserCommand::Forward;
        default:
            return BrowserCommand::None;
        }
    }
    if (event.type() == QEvent::KeyPress) {
        switch (static_cast<const QKeyEvent&>(event).key()) {
        case Qt::Key_Back:
            return BrowserCommand::Back;
        case Qt::Key_Forward:
            return BrowserCommand::Forward;
        case Qt::Key_Refresh:
            return BrowserCommand::Refresh;
        default:
            return BrowserCommand::None;
        }
    }
    return BrowserCommand::None;
}

bool RunBrowserCommand(CBoxmoorDoc* document, const QEvent& event,
                       const std::function<void()>& refresh) {
    // Without a document even Refresh goes unhandled and the callback is not run.
    if (!document)
        return false;
    switch (BrowserCommandOf(event)) {
    case BrowserCommand::Back:
        document->GoBack();
        return true;
    case BrowserCommand::Forward:
        document->GoForward();
        return true;
    case BrowserCommand::Refresh:
        // The callback must be set, since calling an empty std::function throws.
        refresh();
        return true;
    case BrowserCommand::None:
        break;
    }
    return false;
}

} // namespace boxmoor
