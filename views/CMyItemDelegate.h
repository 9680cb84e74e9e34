#pragma once

#include <QIcon>
#include <QItemDelegate>

// Paints the navigation tree's rows as the standard item delegate does, except that the top-level
// rows ("Start", "My Disks", ...) are taller, with their icon and text at the bottom of the row and,
// above every top-level row but the first, a thin separator line. No row is ever edited.
// GUI thread only.
class CMyItemDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    explicit CMyItemDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The navigation tree never edits a row.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

protected:
    void drawDecoration(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                        const QPixmap& pixmap) const override;

private:
    // The icon of the row being painted, so that it is drawn from the icon at the painted size
    // rather than from a pre-scaled pixmap.
    mutable QIcon m_icon;
    mutable QIcon::Mode m_iconMode = QIcon::Normal;
    mutable QIcon::State m_iconState = QIcon::Off;
};
