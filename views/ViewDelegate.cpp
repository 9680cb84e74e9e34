#include "views/ViewDelegate.h"

#include "engine/IArchiveEntryItem.h"
#include "engine/IDiskItem.h"
#include "engine/SizeText.h"
#include "uikit/ItemRoles.h"
#include "uikit/SummaryTexts.h"
#include "views/SearchResultsModel.h"
#include "views/SearchRoles.h"

#include <QApplication>
#include <QPainter>

namespace {

constexpr int padding = 3;     // above the first line and below the second
constexpr int lineGap = 1;     // between the two lines
constexpr int iconLeft = 4;    // the item's icon from the left edge
constexpr int iconMax = 32;    // the item's icon at most, in pixels
constexpr int textLeft = 42;   // the texts from the left edge
constexpr int rightMargin = 6; // the texts from the right edge
constexpr int sizeGap = 12;    // between the name and the size

} // namespace

QFont ViewDelegate::titleFont(const QFont& body)
{
    QFont title = body;
    if (title.pointSizeF() > 0)
        title.setPointSizeF(body.pointSizeF() + 1);
    else
        title.setPixelSize(body.pixelSize() + 1);
    title.setBold(true);
    return title;
}

int ViewDelegate::cardHeight(const QFont& body)
{
    return padding + QFontMetrics(titleFont(body)).height() + lineGap + QFontMetrics(body).height() + padding;
}

QString ViewDelegate::detailLine(const QModelIndex& index)
{
    auto* item = index.data(SearchRoles::Item).value<vdEngine::IViewItem*>();
    auto* disk = index.data(SearchRoles::Disk).value<vdEngine::IDiskItem*>();
    const QString name = index.data(Qt::DisplayRole).toString();
    const QString remark = index.data(SearchRoles::Remark).toString();
    QString line;
    if (item && disk) {
        // Where a found file or folder lies: the disk's name, then the folder path inside it.
        line = tr("%1: %2", "%1: %2").arg(disk->name(), index.data(SearchRoles::FolderPath).toString());
        const QDateTime modified = item->type() == vdEngine::IViewItem::EntryType
                                       ? static_cast<vdEngine::IArchiveEntryItem*>(item)->dateModify()
                                       : QDateTime();
        if (modified.isValid())
            // Where a found entry inside an archive lies, then its date as the archive tells it.
            line = tr("%1, %2", "%1, %2").arg(line, dateText(modified));
    } else {
        // The second line of a found disk's card, when its name matched.
        line = tr("Disk", "Диск");
    }
    // A name hit's remark is its name; any other remark tells why the hit was found.
    if (!remark.isEmpty() && remark != name) {
        if (item && disk)
            line += QStringLiteral("   \u2014 ") + remark;
        else
            line = remark;
    }
    // The media details the user chose to see, last.
    const QString media = index.data(SearchRoles::Media).toString();
    if (!media.isEmpty())
        line += QStringLiteral("   \u2014 ") + media;
    return SearchResultsModel::oneLine(line);
}

void ViewDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const
{
    const QRect r = option.rect;
    painter->save();
    const QFont body = option.font;
    const QFont title = titleFont(body);
    const QFontMetrics bodyMetrics(body);
    const QFontMetrics titleMetrics(title);

    const QPalette::ColorGroup group =
        option.state & QStyle::State_Enabled
            ? (option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive)
            : QPalette::Disabled;
    QColor titleColor;
    QColor bodyColor;
    if (option.state & QStyle::State_Selected) {
        painter->fillRect(r.adjusted(0, 0, -1, -1), option.palette.brush(group, QPalette::Highlight));
        titleColor = bodyColor = option.palette.color(group, QPalette::HighlightedText);
    } else {
        titleColor = QColor(Qt::darkBlue);
        bodyColor = option.palette.color(group, QPalette::Text);
    }

    const int titleTop = r.top() + padding;
    const int bodyTop = titleTop + titleMetrics.height() + lineGap;
    const int bodyHeight = bodyMetrics.height();
    const int iconSize = qMin(iconMax, r.height() - 2 * padding);
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    icon.paint(painter, QRect(r.left() + iconLeft, r.top() + (r.height() - iconSize) / 2, iconSize, iconSize),
               Qt::AlignCenter, option.state & QStyle::State_Enabled ? QIcon::Normal : QIcon::Disabled);

    auto* item = index.data(SearchRoles::Item).value<vdEngine::IViewItem*>();
    auto* disk = index.data(SearchRoles::Disk).value<vdEngine::IDiskItem*>();
    const int left = r.left() + textLeft;
    const int right = r.right() - rightMargin;

    // The size at the right of the first line; the name takes what is left.
    painter->setFont(body);
    painter->setPen(bodyColor);
    const QString size = vdEngine::sizeText(SearchResultsModel::sizeOf({disk, item, QString()}));
    const int sizeWidth = bodyMetrics.horizontalAdvance(size);
    const QRect sizeRect(right - sizeWidth, titleTop, sizeWidth, titleMetrics.height());
    painter->drawText(sizeRect, Qt::AlignRight | Qt::AlignVCenter, size);

    painter->setFont(title);
    painter->setPen(titleColor);
    const QRect nameRect(QPoint(left, titleTop),
                         QPoint(sizeRect.left() - sizeGap, titleTop + titleMetrics.height() - 1));
    const QString name = SearchResultsModel::oneLine(index.data(Qt::DisplayRole).toString());
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(name, Qt::ElideRight, nameRect.width()));

    painter->setFont(body);
    painter->setPen(bodyColor);
    int detailLeft = left;
    if (item && disk) {
        // The disk's own icon before its name, as high as the line.
        const int diskIconSize = qMin(16, bodyHeight);
        diskIcon(disk->sourceType())
            .paint(painter,
                   QRect(left, bodyTop + (bodyHeight - diskIconSize) / 2, diskIconSize, diskIconSize));
        detailLeft += diskIconSize + 4;
    }
    const QRect detailRect(QPoint(detailLeft, bodyTop), QPoint(right, bodyTop + bodyHeight - 1));
    painter->drawText(detailRect, Qt::AlignLeft | Qt::AlignVCenter,
                      bodyMetrics.elidedText(detailLine(index), Qt::ElideRight, detailRect.width()));

    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = r.adjusted(1, 1, -2, -2);
        focus.state |= QStyle::State_KeyboardFocusChange;
        focus.backgroundColor = option.palette.color(
            group, option.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Base);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
    painter->restore();
}

QSize ViewDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(200, cardHeight(option.font));
}
