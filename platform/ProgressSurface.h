#pragma once

#include "platform/WindowRef.h"

#include <QtCore/QString>

#include <cstdint>

namespace boxmoor {

// The controls of the progress windows, by the ids their layouts give them.
enum class ProgressControl : int {
    Bar = 1000,           // the one bar of the one-bar window
    StatusText = 1001,    // first status line of both windows
    SubBar = 1002,        // second bar of the two-bar window
    SubStatusText = 1003, // second status line of the two-bar window
    MainBar = 1004,       // first bar of the two-bar window
};

enum class ProgressKind { OneBar, TwoBars };

// What a progress window offers to the operation reporting to it: the Qt
// dialogs and the console runner each implement it. Called on the UI thread
// only. A control the window does not have is passed over silently. A status
// text is shown as given (the window may shorten it to fit); a repeated
// report of the same value should not repaint.
class IProgressSurface {
public:
    virtual ~IProgressSurface() = default;

    virtual void SetControlText(ProgressControl text, const QString& value) = 0;
    virtual void SetBarRange(ProgressControl bar, std::int32_t low, std::int32_t high) = 0;
    virtual void SetBarPos(ProgressControl bar, std::int32_t pos) = 0;
    // The one bar runs without a known end (a busy indicator) while on.
    virtual void SetMarquee(bool on) = 0;
    virtual void SetWindowTitle(const QString& title) = 0;
    virtual void SetCancelEnabled(bool enabled) = 0;

    // True when the window's parent exists and is visible on screen: then the
    // window is seen as part of that parent and needs no program name.
    virtual bool ParentVisible() const = 0;
    // The owner for message boxes asked for while the window is up.
    virtual WindowRef AsOwner() const = 0;
    // False when nothing the window is told can be seen (a console run
    // without a terminal, or a silent one): reports may then be dropped
    // before they cost a call on the UI thread. Fixed for the window's life.
    virtual bool ShowsProgress() const { return true; }
};

} // namespace boxmoor
