/*
 * Paints dragged items into one pixmap in two passes: the first collects the visible items and the
 * area they cover, the second has their delegates draw them relative to that area's corner.
 */
#include "views/DragImage.h"

#include <QAbstractItemView>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace boxmoor {

std::optional<DragImage> RenderDragImage(const QAbstractItemView& view,
                                         const QStyleOptionViewItem& base,
                                         const QModelIndexList& items, const QPoint& cursor) {
    const QRect sight = view.viewport()->rect();
    std::vector<std::pair<QModelIndex, QRect>> drawn;
    QRect bounds;
    for (const QModelIndex& index : items) {
        // The icon and the label, not the rest of a wide cell.
        QRect place = view.visualRect(index);
        place.setWidth(std::min(place.width(),
                                view.itemDelegateForIndex(index)->sizeHint(base, index).width()));
        if ((place & sight).isEmpty())
            continue;
        drawn.emplace_back(index, place);
        // Only the visible part enlarges the picture, while the whole rectangle is kept for
        // drawing; the clip below cuts off the rest.
        bounds |= place & sight;
    }
    if (drawn.empty())
        return std::nullopt;
    const qreal scale = view.devicePixelRatioF();
    // The pixmap is sized in device pixels, but with its ratio set the painter works in the view's
    // logical units.
    QPixmap pixmap(bounds.size() * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setClipRect(QRect(QPoint(0, 0), bounds.size()));
    for (const auto& [index, place] : drawn) {
        QStyleOptionViewItem option = base;
        option.rect = place.translated(-bounds.topLeft());
        option.state |= QStyle::State_Selected;
        view.itemDelegateForIndex(index)->paint(&painter, option, index);
    }
    painter.end();
    // The cursor must be in viewport coordinates: at (25, 50) with bounds starting at (10, 40),
    // the hot spot is (15, 10).
    return DragImage{pixmap, cursor - bounds.topLeft()};
}

} // namespace boxmoor
