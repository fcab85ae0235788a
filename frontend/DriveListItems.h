// The items of the drive list, drawn by the window itself at a fixed height of 14 pixels.
#pragma once

#include <QAbstractItemDelegate>

namespace frontend {

// Each item's text written two pixels from its left edge on the item's ground, highlighted when
// selected, as an owner-drawn list draws items it has no picture for.
class DriveListItems : public QAbstractItemDelegate {
    Q_OBJECT
public:
    static constexpr int ItemHeight = 14;

    using QAbstractItemDelegate::QAbstractItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace frontend
