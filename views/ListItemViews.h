#pragma once

#include <QImage>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace boxmoor {

// Draws the items the document holds as cut dimmed.
class CutDimmingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// In the tile mode, draws each item as a tile: the icon beside three
// lines, the name, the type and the compressed size.
class ListItemDelegate : public CutDimmingDelegate {
public:
    using CutDimmingDelegate::CutDimmingDelegate;

    void SetTiles(bool tiles) { m_tiles = tiles; }
    static QSize TileSize(const QFontMetrics& metrics);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    void PaintTile(QPainter* painter, const QStyleOptionViewItem& option,
                   const QModelIndex& index) const;

    bool m_tiles = false;
};

// An item view whose background carries the list's watermark in its lower
// right corner, fixed while the items scroll.
template <typename View> class WatermarkedView : public View {
public:
    using View::View;

    void SetWatermark(const QImage& image) {
        m_watermark = image;
        this->viewport()->update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        if (!m_watermark.isNull()) {
            QPainter painter(this->viewport());
            const QRect area = this->viewport()->rect();
            painter.drawImage(area.bottomRight() -
                                  QPoint(m_watermark.width(), m_watermark.height()) + QPoint(1, 1),
                              m_watermark);
        }
        View::paintEvent(event);
    }

private:
    QImage m_watermark;
};

using DetailsItemView = WatermarkedView<QTreeView>;
using IconItemView = WatermarkedView<QListView>;

} // namespace boxmoor
