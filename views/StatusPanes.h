#pragma once

#include <QString>

namespace boxmoor {

// The status bar as the list writes into it: pane 0 the counts, pane 1 the
// uncompressed sum, pane 2 the compressed sum. The main frame implements it.
class IStatusPanes {
public:
    virtual ~IStatusPanes() = default;
    virtual void SetPaneText(int pane, const QString& text) = 0;
};

inline constexpr int kStatusPaneCount = 3;

} // namespace boxmoor
