#pragma once

#include <QBrush>
#include <QCursor>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <optional>

namespace boxmoor {

// A thin bar between two sibling panes that moves the boundary between them.
// It keeps the first pane's share of the whole extent, so the panes keep
// their proportion when the parent lays them out again at another size.
// The vertical and the horizontal bar are mirror images: all geometry here
// is written along the split axis and across it.
class CSimpleSplitter : public QWidget {
    Q_OBJECT

public:
    enum Flag : int {
        Horizontal = 0x01, // panes above and below
        Vertical = 0x02,   // panes side by side
        NoEdge = 0x04,
        InvertedFeedback = 0x08, // show the tracked bar, move the panes on release
        HalftoneFeedback = 0x10,
        ClipChildren = 0x20, // Qt always clips children: accepted, nothing to do
        NotifyParent = 0x40, // emit the drag signals
    };

    // Makes the bar between two panes of the same parent, choosing the
    // orientation from their positions when the flags name none. Returns
    // nullptr (and changes nothing) when the panes have different parents.
    static CSimpleSplitter* Create(QWidget* first, QWidget* second, int flags);

    int Flags() const { return m_flags; }
    // A vertical bar splits along x (panes side by side), a horizontal one along y.
    bool IsVertical() const { return m_alongX; }
    QWidget* FirstPane() const { return m_first; }
    QWidget* SecondPane() const { return m_second; }

    float Ratio() const { return m_ratio; }
    // Clamped to 0..1; lays the panes out again from where they are now.
    void SetRatio(float ratio);

    std::uint8_t Thickness() const { return m_thickness; }
    void SetThickness(std::uint8_t thickness);
    // Room kept free at the far edge of each pane while dragging.
    void SetMinimums(std::uint16_t first, std::uint16_t second);
    void SetBackground(const QBrush& brush);

    bool IsTracking() const { return m_tracking; }

    // Moves bar and panes to the tracked rectangle and takes the ratio from it.
    virtual void ApplyTrackedPosition();
    // Places both panes and the bar by the ratio, in the given area of the
    // parent or else in the space both panes occupy now.
    virtual void LayoutPanes(std::optional<QRect> area = std::nullopt);
    virtual QCursor GetSplitCursor() const;
    virtual void SetSplitCursor(const QCursor& cursor);

signals:
    // Emitted only with NotifyParent.
    void DragBegun(boxmoor::CSimpleSplitter* bar);
    void DragEnded(boxmoor::CSimpleSplitter* bar);
    void PositionApplied(boxmoor::CSimpleSplitter* bar);

protected:
    CSimpleSplitter(QWidget* first, QWidget* second, int flags, bool vertical);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int Along(const QPoint& p) const { return m_alongX ? p.x() : p.y(); }
    int Start(const QRect& r) const { return Along(r.topLeft()); }
    int Length(const QRect& r) const { return m_alongX ? r.width() : r.height(); }
    int End(const QRect& r) const { return Start(r) + Length(r); }
    // A rectangle with the given extent along the axis and across it that of `across`.
    QRect Span(const QRect& across, int start, int length) const;
    bool IsLive() const { return !(m_flags & (InvertedFeedback | HalftoneFeedback)); }
    void ShowFeedback();
    void Notify(void (CSimpleSplitter::*signal)(CSimpleSplitter*));

    int m_flags;
    bool m_alongX;
    QPointer<QWidget> m_first;
    QPointer<QWidget> m_second;
    std::uint8_t m_thickness = 4;
    float m_ratio = 0.5f;
    std::uint16_t m_minFirst = 0;
    std::uint16_t m_minSecond = 0;
    QBrush m_background;
    bool m_tracking = false;
    int m_clickOffset = 0;
    int m_trackLow = 0;
    int m_trackHigh = 0;
    QRect m_tracked;
    QWidget* m_feedback = nullptr;
};

// Vertical bar: a pane on the left, a pane on the right.
class CSimpleSplitterVert : public CSimpleSplitter {
    Q_OBJECT

public:
    CSimpleSplitterVert(QWidget* first, QWidget* second, int flags);
};

// Horizontal bar: a pane above, a pane below.
class CSimpleSplitterHorz : public CSimpleSplitter {
    Q_OBJECT

public:
    CSimpleSplitterHorz(QWidget* first, QWidget* second, int flags);
};

} // namespace boxmoor
