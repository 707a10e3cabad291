#pragma once

#include "views/ListSettings.h"

#include <QApplication>
#include <QBasicTimer>
#include <QImage>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <QTimerEvent>
#include <QTreeView>

#include <functional>

namespace boxmoor {

// The look of a selected item: in the pane without the keyboard focus a
// paler highlight under the ordinary text, so that the user sees which pane
// a key such as Delete goes to; in either a highlight on which its text
// reads, darkened under light text or lightened under dark text where a
// theme's pair would not (a light highlight under white text is common in
// dark themes).
void StyleSelection(QStyleOptionViewItem& option, bool focused);

// Draws the items the document holds as cut dimmed, and the item a drag
// would drop on as selected.
class CutDimmingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Invalid for none; the view repaints.
    void SetDropHighlight(const QModelIndex& index) { m_dropHighlight = index.siblingAtColumn(0); }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QPersistentModelIndex m_dropHighlight;
};

// Draws the items of the item modes in cells of one size: small icons and
// list as the standard item, icons with the name wrapped under the icon,
// tiles with the icon beside the name, the type and the compressed size.
class ListItemDelegate : public CutDimmingDelegate {
public:
    using CutDimmingDelegate::CutDimmingDelegate;

    void SetMode(ListMode mode, QSize cell);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The second and third lines of a tile: between text and background,
    // light enough to tell apart from the name and dark enough to read.
    static QColor SecondaryTextColor(const QPalette& palette);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    // The selection and focus of the cell, without icon and text.
    QStyleOptionViewItem PaintCell(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const;
    void PaintIcon(QPainter* painter, const QStyleOptionViewItem& option,
                   const QModelIndex& index) const;
    void PaintTile(QPainter* painter, const QStyleOptionViewItem& option,
                   const QModelIndex& index) const;

    ListMode m_mode = ListMode::List;
    QSize m_cell;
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

// An item view that leaves the start of a drag to its owner, who drags
// the archive items of the selection instead of the model's cells.
template <typename View> class OwnerDraggedView : public View {
public:
    using View::View;

    void SetStartDrag(std::function<void()> start) { m_startDrag = std::move(start); }
    // How the view draws its items, for drawing them elsewhere.
    QStyleOptionViewItem ItemOption() const {
        QStyleOptionViewItem option;
        this->initViewItemOption(&option);
        return option;
    }

protected:
    void startDrag(Qt::DropActions) override {
        if (m_startDrag)
            m_startDrag();
    }

private:
    std::function<void()> m_startDrag;
};

// An item view whose rows are replaced when the folder changes, with the
// slow second click on a selected item's name that edits it, as Qt's
// SelectedClicked trigger would. Qt's delayed edit goes to whatever row is
// current when its timer fires, also one of another folder, or none (and
// then warns); this one edits only the item clicked, if it is still there.
template <typename View> class SlowClickEditView : public View {
public:
    using View::View;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        m_slowClick.stop();
        const QModelIndex index = this->indexAt(event->position().toPoint());
        m_pressedSelected = event->button() == Qt::LeftButton &&
                            event->modifiers() == Qt::NoModifier && index.isValid() &&
                            index == this->currentIndex() &&
                            this->selectionModel()->isSelected(index);
        m_pressed = index;
        View::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        View::mouseReleaseEvent(event);
        const QModelIndex index = this->indexAt(event->position().toPoint());
        if (m_pressedSelected && index == m_pressed && (index.flags() & Qt::ItemIsEditable) &&
            this->state() == QAbstractItemView::NoState)
            m_slowClick.start(QApplication::doubleClickInterval(), this);
        m_pressedSelected = false;
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        m_slowClick.stop();
        View::mouseDoubleClickEvent(event);
    }
    void timerEvent(QTimerEvent* event) override {
        if (event->timerId() != m_slowClick.timerId()) {
            View::timerEvent(event);
            return;
        }
        m_slowClick.stop();
        // Gone with its folder's rows, or no longer the one the user is at.
        if (m_pressed.isValid() && m_pressed == this->currentIndex())
            this->edit(m_pressed);
    }

private:
    QBasicTimer m_slowClick;
    QPersistentModelIndex m_pressed;
    bool m_pressedSelected = false;
};

using DetailsItemView = WatermarkedView<OwnerDraggedView<SlowClickEditView<QTreeView>>>;
using IconItemView = WatermarkedView<OwnerDraggedView<SlowClickEditView<QListView>>>;

} // namespace boxmoor
