#pragma once

#include <QAbstractItemDelegate>

class QFont;
class QFontMetrics;

// Paints a search hit as a compact card of two lines beside the item's icon: the name in a bold
// title font with the size at the right, then the disk with its icon and the folder the item lies
// in (for a disk hit, its note when the note matched). The remark follows when it is not the
// name: it says why a note or detail hit was found. Every text stays on one line, cut with "…"
// when it does not fit. All rows have the same height, taken from the list's font. GUI thread only.
class ViewDelegate : public QAbstractItemDelegate
{
    Q_OBJECT

public:
    using QAbstractItemDelegate::QAbstractItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The title font for a list font.
    static QFont titleFont(const QFont& body);
    // The card height for a list font.
    static int cardHeight(const QFont& body);
    // The second line of a card as drawn, without its icon.
    static QString detailLine(const QModelIndex& index);
};
