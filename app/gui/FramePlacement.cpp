/*
 * Keeps the main window's rectangle, its maximized state and the tree's share of the splitter in
 * the settings, and fits a rectangle onto the screens. Store writes the values and the Stored
 * functions read them back, with fallbacks for missing or unreadable ones. Rectangles here exclude
 * the title bar, as QWidget::geometry does, which is why the fitting functions take its height and
 * leave room above the top edge.
 */
#include "app/gui/FramePlacement.h"

#include "platform/Settings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace boxmoor {
namespace {

constexpr QStringView kLeft = u"Window.Left";
constexpr QStringView kTop = u"Window.Top";
constexpr QStringView kRight = u"Window.Right";
constexpr QStringView kBottom = u"Window.Bottom";
constexpr QStringView kZoomed = u"Zoomed";
constexpr QStringView kTreeShare = u"Splitter.TreeList";

} // namespace

// Out-of-range numbers are pulled in, so "1.7" gives 1.0, while missing or non-numeric values give
// the default. NaN needs its own test because it parses as a number and would pass through the
// clamp.
float ReadTreeShare(const QVariant& stored) {
    if (!stored.isValid())
        return kDefaultTreeShare;
    bool isNumber = false;
    const double share = stored.toString().trimmed().toDouble(&isNumber);
    if (!isNumber || std::isnan(share))
        return kDefaultTreeShare;
    return static_cast<float>(std::clamp(share, 0.0, 1.0));
}

QRect KeepOnScreen(const QRect& wanted, const QList<QRect>& areas, int titleHeight) {
    if (areas.isEmpty())
        return wanted;
    // The screen is chosen by the middle of the title bar, the part the user needs to drag the
    // window; if no area holds it, the first one is used.
    const QPoint titleMiddle(wanted.center().x(), wanted.top() - titleHeight / 2);
    QRect area = areas.front();
    for (const QRect& candidate : areas) {
        if (candidate.contains(titleMiddle)) {
            area = candidate;
            break;
        }
    }
    // Shrinking comes before moving: it keeps each upper limit below from falling under its lower
    // one, which std::clamp requires. On an area of 1920x1080 at 0,0 with a title of 30, a window
    // of 800x600 at 1800,10 ends at 1120,30.
    const QSize size(std::min(wanted.width(), area.width()),
                     std::min(wanted.height(), area.height() - titleHeight));
    const int left =
        std::clamp(wanted.left(), area.left(), area.left() + area.width() - size.width());
    const int top = std::clamp(wanted.top(), area.top() + titleHeight,
                               area.top() + area.height() - size.height());
    return {QPoint(left, top), size};
}

// The title bar counts as part of the height: 800x600 on 1920x1080 with a title of 30 lands at
// 560,255.
QRect CentredOn(const QRect& area, QSize size, int titleHeight) {
    const QSize fitted(std::min(size.width(), area.width()),
                       std::min(size.height(), area.height() - titleHeight));
    return {area.left() + (area.width() - fitted.width()) / 2,
            area.top() + titleHeight + (area.height() - titleHeight - fitted.height()) / 2,
            fitted.width(), fitted.height()};
}

bool PlatformReportsPositions() {
    // Wayland does not tell a program where its windows are on the screen.
    return !QGuiApplication::platformName().startsWith(u"wayland");
}

// One stored edge is enough, since StoredRect fills in the others from the current rectangle.
bool FramePlacement::HasStoredRect() const {
    for (const QStringView key : {kLeft, kTop, kRight, kBottom}) {
        if (m_store.Read(settings::General, key).isValid())
            return true;
    }
    return false;
}

QRect FramePlacement::StoredRect(const QRect& current) const {
    const auto edge = [this](QStringView key, int fallback) {
        bool isNumber = false;
        const int value = m_store.Read(settings::General, key, fallback).toInt(&isNumber);
        return isNumber ? value : fallback;
    };
    // Right and bottom are exclusive, as the edges of a screen rectangle.
    const int left = edge(kLeft, current.left());
    const int top = edge(kTop, current.top());
    // Uses left plus width because QRect::right() is one less than the exclusive edge stored here.
    const int right = edge(kRight, current.left() + current.width());
    const int bottom = edge(kBottom, current.top() + current.height());
    // Edges stored in the wrong order give an empty size, not a negative one.
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

bool FramePlacement::StoredZoomed() const {
    return m_store.Read(settings::General, kZoomed, 0).toInt() != 0;
}

float FramePlacement::StoredTreeShare() const {
    return ReadTreeShare(m_store.Read(settings::General, kTreeShare));
}

// The size is always the current one. Where positions are not reported, the stored corner is kept,
// or the window is centred on its screen when nothing is stored yet, so that a meaningless
// position never overwrites a real one.
QRect FramePlacement::RectToStore(const QWidget& window) const {
    QRect rect = window.geometry();
    if (m_positionsReported)
        return rect;
    if (HasStoredRect()) {
        rect.moveTopLeft(StoredRect(rect).topLeft());
    } else if (const QScreen* screen = window.screen()) {
        rect.moveCenter(screen->availableGeometry().center());
    }
    return rect;
}

void FramePlacement::Store(const QWidget& window, std::optional<float> treeShare) {
    const bool minimized = window.isMinimized();
    const bool maximized = window.isMaximized();
    // A maximized window leaves the stored rectangle alone, so the last normal one survives; a
    // minimized window leaves the maximized flag alone as well.
    if (!minimized && !maximized) {
        const QRect rect = RectToStore(window);
        m_store.Write(settings::General, kLeft, rect.left());
        m_store.Write(settings::General, kTop, rect.top());
        m_store.Write(settings::General, kRight, rect.left() + rect.width());
        m_store.Write(settings::General, kBottom, rect.top() + rect.height());
    }
    if (!minimized)
        m_store.Write(settings::General, kZoomed, maximized ? 1 : 0);
    // Written in any window state; without a value the stored share stays.
    if (treeShare)
        m_store.Write(settings::General, kTreeShare,
                      QString::asprintf("%f", static_cast<double>(*treeShare)));
}

} // namespace boxmoor
