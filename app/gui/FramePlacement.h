#pragma once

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

// Where the main window was when it was last closed, kept in "General": the
// restored rectangle, whether it was maximized, and the tree's share.
class FramePlacement {
public:
    explicit FramePlacement(SettingsStore& store) : m_store(store) {}

    // The stored rectangle; each missing edge keeps the current one.
    QRect StoredRect(const QRect& current) const;
    bool StoredZoomed() const;
    float StoredTreeShare() const;

    // At destruction: a maximized or minimized window keeps the rectangle
    // stored last; a minimized one also keeps "Zoomed". The share is written
    // whenever there is one.
    void Store(const QWidget& window, std::optional<float> treeShare);

private:
    SettingsStore& m_store;
};

} // namespace boxmoor
