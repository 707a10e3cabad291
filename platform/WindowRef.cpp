/*
 * Builds window references and keeps the one process-wide main window in a QPointer, so that a
 * destroyed window reads back as null instead of dangling and boxes falling back to it have no
 * owner.
 */
#include "platform/WindowRef.h"

namespace boxmoor {
namespace {

QPointer<QObject>& MainWindowSlot() {
    static QPointer<QObject> mainWindow;
    return mainWindow;
}

} // namespace

WindowRef WindowRef::FromWidget(QObject* widget) {
    WindowRef ref;
    ref.m_widget = widget;
    return ref;
}

WindowRef WindowRef::FromNativeId(std::uint64_t id) {
    WindowRef ref;
    ref.m_nativeId = id;
    return ref;
}

void SetMainWindow(QObject* mainWindow) {
    MainWindowSlot() = mainWindow;
}

WindowRef MainWindow() {
    return WindowRef::FromWidget(MainWindowSlot().data());
}

WindowRef OwnerOrMainWindow(const WindowRef& owner) {
    return owner.IsNull() ? MainWindow() : owner;
}

} // namespace boxmoor
