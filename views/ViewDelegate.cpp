#include "views/ViewDelegate.h"

#include "engine/IDiskItem.h"
#include "engine/IViewItem.h"
#include "engine/SizeText.h"
#include "uikit/ItemRoles.h"
#include "uikit/SummaryTexts.h"
#include "views/SearchRoles.h"

#include <QPainter>

namespace {

// The rectangle (left, top, right, bottom), both edges inclusive.
QRect edges(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

void ViewDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const
{
    const QRect r = option.rect;
    const int L = r.left(), T = r.top(), R = r.right(), B = r.bottom();
    painter->save();
    const QFont body = painter->font();
    QFont title = body;
    title.setPointSizeF(body.pointSizeF() + 4);

    const QPalette::ColorGroup group =
        option.state & QStyle::State_Enabled
            ? (option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive)
            : QPalette::Disabled;
    QColor titleColor;
    QColor bodyColor;
    if (option.state & QStyle::State_Selected) {
        painter->fillRect(edges(L, T, R - 1, B - 1), option.palette.brush(group, QPalette::Highlight));
        titleColor = bodyColor = option.palette.color(group, QPalette::HighlightedText);
    } else {
        titleColor = QColor(Qt::darkBlue);
        bodyColor = option.palette.color(group, QPalette::Text);
    }

    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    icon.paint(painter, edges(L + 4, T + 4, L + 43, T + 43), Qt::AlignLeft | Qt::AlignTop, QIcon::Normal,
               QIcon::Off);

    painter->setFont(title);
    painter->setPen(titleColor);
    painter->drawText(edges(L + 48, T + 4, R - 5, T + 26), Qt::AlignLeft | Qt::AlignTop,
                      index.data(Qt::DisplayRole).toString());

    painter->setFont(body);
    painter->setPen(bodyColor);
    auto* item = index.data(SearchRoles::Item).value<vdEngine::IViewItem*>();
    auto* disk = index.data(SearchRoles::Disk).value<vdEngine::IDiskItem*>();
    QString size;
    if (item) {
        const auto* persist = dynamic_cast<const vdEngine::IPersistItem*>(item);
        size = persist ? vdEngine::sizeText(persist->size()) : QString();
        if (disk) {
            diskIcon(disk->sourceType())
                .paint(painter, edges(L + 128, T + 26, L + 145, T + 43), Qt::AlignLeft | Qt::AlignTop);
            painter->drawText(edges(L + 152, T + 26, R - 5, T + 43), Qt::AlignLeft | Qt::AlignTop,
                              disk->name());
        }
    } else if (disk) {
        size = vdEngine::sizeText(disk->size());
    }
    const QString remark = index.data(SearchRoles::Remark).toString();
    if (!remark.isEmpty())
        painter->drawText(edges(L + 4, T + 43, R - 5, T + 60), Qt::AlignLeft | Qt::AlignTop, remark);
    painter->drawText(edges(L + 48, T + 26, L + 127, T + 44), Qt::AlignLeft | Qt::AlignTop, size);
    painter->restore();
}

QSize ViewDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(200, 67);
}
