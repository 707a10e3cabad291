#pragma once

#include <QList>
#include <QRect>
#include <QVariant>

#include <optional>

class QWidget;

namespace boxmoor {

class SettingsStore;

// The share of the width the tree gets when nothing usable is stored.
inline constexpr float kDefaultTreeShare = 0.3f;

// A stored "Splitter.TreeList" value: a number is kept between 0 and 1,
// anything else (missing, not a number) gives the default share.
float ReadTreeShare(const QVariant& stored);

// Where a window with the client rectangle `wanted` goes so that it can be
// reached: on the screen area (available, without panels) that holds the
// middle of its title bar, `titleHeight` pixels above the client area, or
// else on the first area; shrunk to fit that area and moved so that the
// title bar and the whole width lie inside it. Without any area it stays.
QRect KeepOnScreen(const QRect& wanted, const QList<QRect>& areas, int titleHeight);

// The client rectangle of a first start: the size centred on the area.
QRect CentredOn(const QRect& area, QSize size, int titleHeight);

// Whether the windowing system tells a program where its windows are;
// Wayland does not, and reports every window at 0,0.
bool PlatformReportsPositions();

// Where the main window was when it was last closed, kept in "General": the
// restored rectangle, whether it was maximized, and the tree's share.
class FramePlacement {
public:
    explicit FramePlacement(SettingsStore& store,
                            bool positionsReported = PlatformReportsPositions())
        : m_store(store), m_positionsReported(positionsReported) {}

    // The stored rectangle; each missing edge keeps the current one.
    QRect StoredRect(const QRect& current) const;
    // Whether any edge was stored (not on a first start).
    bool HasStoredRect() const;
    bool StoredZoomed() const;
    float StoredTreeShare() const;

    // At destruction: a maximized or minimized window keeps the rectangle
    // stored last; a minimized one also keeps "Zoomed". The share is written
    // whenever there is one. Where positions are not reported, the stored
    // position stays and only the size is new; without a stored position
    // the size is stored centred on the window's screen.
    void Store(const QWidget& window, std::optional<float> treeShare);

private:
    QRect RectToStore(const QWidget& window) const;

    SettingsStore& m_store;
    bool m_positionsReported;
};

} // namespace boxmoor
