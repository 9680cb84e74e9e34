#pragma once

#include <QAbstractItemDelegate>

// Paints a search hit as a small card: icon, name in a larger font, size, the disk with its icon
// (folder and file hits) and the remark. Every row is 200 by 67 pixels. GUI thread only.
class ViewDelegate : public QAbstractItemDelegate
{
    Q_OBJECT

public:
    using QAbstractItemDelegate::QAbstractItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
