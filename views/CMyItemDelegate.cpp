/*
 * Paints and measures tree rows on top of QItemDelegate's layout, with taller top-level rows.
 * sizeHint asks for the extra height and paint divides the height it gets by the same factors, so
 * the two must agree on 2 and 3. paint also leaves the row's icon, mode and state in mutable
 * members, which drawDecoration reads when paint calls it later in the same pass.
 */
#include "views/CMyItemDelegate.h"

#include <QPainter>

namespace {

// Needed beside the row number: the first child of a branch also has row 0, and only the missing
// parent tells it from the first top-level row.
bool isTopLevel(const QModelIndex& index)
{
    return !index.parent().isValid();
}

// Top-level rows take two (the first) or three (the others) text heights; the extra room is above
// the text, where the separator line goes.
void enlargeTopLevelText(const QModelIndex& index, QRect* text)
{
    if (!isTopLevel(index))
        return;
    // A laid-out text 20 pixels high becomes 40 in row 0 and 60 in row 1 or later.
    const int factor = index.row() == 0 ? 2 : 3;
    text->setHeight(text->height() * factor);
}

QIcon::Mode iconMode(QStyle::State state)
{
    // Disabled is tested first, so a row both disabled and selected gets the disabled icon.
    if (!(state & QStyle::State_Enabled))
        return QIcon::Disabled;
    if (state & QStyle::State_Selected)
        return QIcon::Selected;
    return QIcon::Normal;
}

} // namespace

CMyItemDelegate::CMyItemDelegate(QObject* parent) : QItemDelegate(parent) {}

QSize CMyItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // A size set in the model wins as it stands: no layout is done and a top-level row is not
    // enlarged.
    const QVariant hint = index.data(Qt::SizeHintRole);
    if (hint.isValid())
        return hint.toSize();
    const QStyleOptionViewItem opt = setOptions(index, option);
    QRect decorationRect = rect(opt, index, Qt::DecorationRole);
    QRect displayRect = rect(opt, index, Qt::DisplayRole);
    QRect checkRect = rect(opt, index, Qt::CheckStateRole);
    doLayout(opt, &checkRect, &decorationRect, &displayRect, true);
    // After doLayout, which rewrites the three rectangles and would undo the enlargement.
    enlargeTopLevelText(index, &displayRect);
    return (decorationRect | displayRect | checkRect).size();
}

void CMyItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const
{
    // A copy, because its rectangle is narrowed further down for top-level rows.
    QStyleOptionViewItem opt = setOptions(index, option);
    painter->save();
    if (hasClipping())
        painter->setClipRect(opt.rect);

    QPixmap pixmap;
    QRect decorationRect;
    const QVariant decorationValue = index.data(Qt::DecorationRole);
    // Emptied for each row; otherwise a row without an icon would be drawn with the icon of the
    // row painted before it.
    m_icon = QIcon();
    if (decorationValue.isValid()) {
        pixmap = decoration(opt, decorationValue);
        if (decorationValue.userType() == QMetaType::QIcon) {
            m_icon = qvariant_cast<QIcon>(decorationValue);
            m_iconMode = iconMode(opt.state);
            m_iconState = (opt.state & QStyle::State_Open) ? QIcon::On : QIcon::Off;
            decorationRect =
                QRect(QPoint(0, 0), m_icon.actualSize(opt.decorationSize, m_iconMode, m_iconState));
        } else {
            decorationRect = QRect(QPoint(0, 0), pixmap.size());
        }
    }

    QRect checkRect;
    Qt::CheckState checkState = Qt::Unchecked;
    const QVariant checkValue = index.data(Qt::CheckStateRole);
    if (checkValue.isValid()) {
        checkState = Qt::CheckState(checkValue.toInt());
        checkRect = rect(opt, index, Qt::CheckStateRole);
    }

    QString text;
    QRect displayRect;
    const QVariant displayValue = index.data(Qt::DisplayRole);
    if (displayValue.isValid() && !displayValue.isNull()) {
        text = displayValue.toString();
        displayRect = rect(opt, index, Qt::DisplayRole);
    }

    doLayout(opt, &checkRect, &decorationRect, &displayRect, false);

    if (isTopLevel(index)) {
        // The inverse of enlargeTopLevelText. A height of 60 in a later row gives textHeight 20
        // and textTop 40, with the line at 20; a height of 40 in the first row gives 20 and 20,
        // without a line.
        const int height = displayRect.height();
        const bool first = index.row() == 0;
        const int textHeight = first ? height / 2 : height / 3;
        const int textTop = first ? textHeight : 2 * textHeight;
        if (!first) {
            const QPalette::ColorGroup group =
                (opt.state & QStyle::State_Enabled) ? QPalette::Active : QPalette::Disabled;
            painter->setPen(opt.palette.color(group, QPalette::Window));
            const int y = displayRect.top() + textHeight;
            painter->drawLine(0, y, displayRect.right() - 12, y);
        }
        // Taken before displayRect shrinks: the icon is aligned to the bottom of the full row, one
        // pixel above it.
        const int oldTextBottom = displayRect.bottom();
        displayRect.setRect(displayRect.left(), displayRect.top() + textTop, displayRect.width(), textHeight);
        // Background and focus follow the narrowed rectangle, so a selection does not colour the
        // room above the text. The clip set earlier still covers the whole row, so the separator
        // shows.
        opt.rect.setRect(opt.rect.left(), opt.rect.top() + textTop, opt.rect.width(), textHeight);
        decorationRect.moveBottom(oldTextBottom - 1);
    }

    drawBackground(painter, opt, index);
    drawCheck(painter, opt, checkRect, checkState);
    drawDecoration(painter, opt, decorationRect, pixmap);
    drawDisplay(painter, opt, displayRect, text);
    drawFocus(painter, opt, displayRect);
    painter->restore();
}

void CMyItemDelegate::drawDecoration(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                                     const QPixmap& pixmap) const
{
    // No icon for this row: the decoration was a pixmap or another type, already converted by
    // paint.
    if (m_icon.isNull()) {
        QItemDelegate::drawDecoration(painter, option, rect, pixmap);
        return;
    }
    m_icon.paint(painter, rect, option.decorationAlignment, m_iconMode, m_iconState);
}

QWidget* CMyItemDelegate::createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const
{
    return nullptr;
}
