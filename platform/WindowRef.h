#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <cstdint>

namespace boxmoor {

// A window that owns a dialog: one of this process's widgets (held as its
// QObject so that this layer needs no QtWidgets), or a foreign native window
// known only by its id, such as the X11 window of a tool that started us.
// A null reference means "no owner given".
class WindowRef {
public:
    WindowRef() = default;

    static WindowRef FromWidget(QObject* widget);
    static WindowRef FromNativeId(std::uint64_t id);

    QObject* Widget() const { return m_widget.data(); }
    std::uint64_t NativeId() const { return m_nativeId; }
    bool IsNull() const { return m_widget.isNull() && m_nativeId == 0; }

private:
    QPointer<QObject> m_widget;
    std::uint64_t m_nativeId = 0;
};

// The application's main window, which owns message boxes given no owner.
// Set by the frame when it exists; null before and after.
void SetMainWindow(QObject* mainWindow);
WindowRef MainWindow();

// The owner a box asked for, or the main window when none was given (which
// may itself be null: then the box has no owner).
WindowRef OwnerOrMainWindow(const WindowRef& owner);

} // namespace boxmoor
