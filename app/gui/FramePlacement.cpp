#include "app/gui/FramePlacement.h"

#include "platform/Settings.h"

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

float ReadTreeShare(const QVariant& stored) {
    if (!stored.isValid())
        return kDefaultTreeShare;
    bool isNumber = false;
    const double share = stored.toString().trimmed().toDouble(&isNumber);
    if (!isNumber || std::isnan(share))
        return kDefaultTreeShare;
    return static_cast<float>(std::clamp(share, 0.0, 1.0));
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
    const int right = edge(kRight, current.left() + current.width());
    const int bottom = edge(kBottom, current.top() + current.height());
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

bool FramePlacement::StoredZoomed() const {
    return m_store.Read(settings::General, kZoomed, 0).toInt() != 0;
}

float FramePlacement::StoredTreeShare() const {
    return ReadTreeShare(m_store.Read(settings::General, kTreeShare));
}

void FramePlacement::Store(const QWidget& window, std::optional<float> treeShare) {
    const bool minimized = window.isMinimized();
    const bool maximized = window.isMaximized();
    if (!minimized && !maximized) {
        const QRect rect = window.geometry();
        m_store.Write(settings::General, kLeft, rect.left());
        m_store.Write(settings::General, kTop, rect.top());
        m_store.Write(settings::General, kRight, rect.left() + rect.width());
        m_store.Write(settings::General, kBottom, rect.top() + rect.height());
    }
    if (!minimized)
        m_store.Write(settings::General, kZoomed, maximized ? 1 : 0);
    if (treeShare)
        m_store.Write(settings::General, kTreeShare,
                      QString::asprintf("%f", static_cast<double>(*treeShare)));
}

} // namespace boxmoor
