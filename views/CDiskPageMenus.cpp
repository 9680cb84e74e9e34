// The disk page's right-click menus and column widths.
#include "views/CDiskListView.h"
#include "views/CDiskPage.h"
#include "views/DiskContentModel.h"

#include "uikit/IconSet.h"
#include "uikit/ItemRoles.h"

#include <QHeaderView>
#include <QLocale>
#include <QMenu>

#include <iterator>

void CDiskPage::onItemContextMenu(QPoint pos)
{
    // The press that opened the menu made the row under the pointer current.
    const QModelIndex index = m_list->indexAt(pos);
    if (!index.isValid() || !m_disk)
        return;
    showItemMenu(index.row(), m_list->viewport()->mapToGlobal(pos));
}

void CDiskPage::showItemMenu(int row, QPoint globalPos)
{
    QMenu menu(this);
    QAction* open = menu.addAction(tr("&Open", "&Открыть"));
    // Folders, and archives the scan looked into, open as a level of the page.
    open->setEnabled(m_model->opensLevel(row));
    // Off unless the disk is connected (see updateRealItemActions).
    menu.addAction(m_openFromDisk);
    menu.addAction(m_showInFileManager);
    menu.addSeparator();
    QAction* note = menu.addAction(tr("&Note...", "&Заметка..."));
    if (icons.note16)
        note->setIcon(*icons.note16);
    QAction* property = menu.addAction(tr("&Property", "&Свойства"));
    menu.addSeparator();
    menu.addAction(m_previews);
    QAction* chosen = menu.exec(globalPos);
    // The listing or dialog runs after the menu has gone; the real-item actions run on their own.
    if (chosen == open)
        onDoubleClicked_listItem(m_model->index(row, 0));
    else if (chosen == note)
        editNoteOf(row);
    else if (chosen == property)
        showPropertiesOf(row);
}

void CDiskPage::onHeaderContextMenu(QPoint pos)
{
    QHeaderView* header = m_list->header();
    QMenu menu(this);
    menu.setTitle(tr("Columns", "Столбцы"));
    for (int column = 0; column < DiskContentModel::ColumnCount; ++column) {
        const QString title = m_model->headerData(column, Qt::Horizontal, Qt::AccessibleTextRole).toString();
        QAction* action = menu.addAction(title);
        action->setCheckable(true);
        action->setChecked(!header->isSectionHidden(column));
        // The name always shows: a row without it says nothing.
        action->setEnabled(column != DiskContentModel::NameColumn);
        connect(action, &QAction::toggled, this, [this, header, column](bool shown) {
            header->setSectionHidden(column, !shown);
            // A media column shown for the first time reads the disk's details.
            refreshMediaRows();
        });
        if (column == DiskContentModel::FirstMediaColumn - 1)
            menu.addSeparator();
    }
    menu.addSeparator();
    menu.addAction(m_previews);
    menu.exec(header->mapToGlobal(pos));
}

void CDiskPage::setColumnWidths()
{
    const QFontMetrics metrics = m_list->fontMetrics();
    const int padding = metrics.horizontalAdvance(QLatin1Char('M')) * 2;
    m_list->header()->resizeSection(DiskContentModel::NoteColumn, qMax(26, metrics.height() + 10));
    m_list->header()->resizeSection(DiskContentModel::SizeColumn,
                                    metrics.horizontalAdvance(QStringLiteral("1023.9 Mb")) + padding);
    const QDateTime sample(QDate(2026, 12, 28), QTime(23, 58));
    m_list->header()->resizeSection(
        DiskContentModel::ModifiedColumn,
        metrics.horizontalAdvance(QLocale().toString(sample, QLocale::ShortFormat)) + padding);
    m_list->header()->resizeSection(DiskContentModel::TypeColumn,
                                    metrics.horizontalAdvance(QStringLiteral("OpenDocument text")) + padding);
    // Each detail as wide as a long value of its kind, so that the name keeps its room.
    const char* const samples[] = {
        "2026-12-28 23:58:00", "Canon EOS 5D Mark IV", "10000 × 10000",   "10:00:00",
        "Artist of a song",    "Album of a song",      "Title of a song", "10000"};
    static_assert(std::size(samples) == DiskContentModel::ColumnCount - DiskContentModel::FirstMediaColumn);
    for (int column = DiskContentModel::FirstMediaColumn; column < DiskContentModel::ColumnCount; ++column) {
        const QString text = QString::fromUtf8(samples[column - DiskContentModel::FirstMediaColumn]);
        // Never narrower than its title, which is longer in some languages than the values.
        const QString title = m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        const int width =
            qMax(metrics.horizontalAdvance(text), m_list->header()->fontMetrics().horizontalAdvance(title));
        m_list->header()->resizeSection(column, width + padding);
    }
}
