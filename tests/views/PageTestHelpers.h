#pragma once

#include <QHeaderView>
#include <QStringList>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

namespace views {

// The texts of column 0 of the top-level rows, in view order.
inline QStringList rowNames(const QTreeWidget* list)
{
    QStringList names;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        names << list->topLevelItem(i)->text(0);
    return names;
}

// The same for a list over a model.
inline QStringList rowNames(const QTreeView* list)
{
    QStringList names;
    const QAbstractItemModel* model = list->model();
    for (int i = 0; i < model->rowCount(); ++i)
        names << model->index(i, 0).data().toString();
    return names;
}

// The row of a list over a model whose name is `name`; invalid when none is.
inline QModelIndex indexNamed(const QTreeView* list, const QString& name)
{
    const QAbstractItemModel* model = list->model();
    for (int i = 0; i < model->rowCount(); ++i) {
        if (model->index(i, 0).data().toString() == name)
            return model->index(i, 0);
    }
    return QModelIndex();
}

// The name of the current row of a list over a model; empty without one.
inline QString currentName(const QTreeView* list)
{
    return list->currentIndex().isValid() ? list->currentIndex().siblingAtColumn(0).data().toString()
                                          : QString();
}

// A real click on a header section, as the user makes it (the header flips its indicator too).
inline void clickHeader(QTreeView* list, int column)
{
    QHeaderView* header = list->header();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

inline QTreeWidgetItem* rowNamed(const QTreeWidget* list, const QString& name)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->text(0) == name)
            return list->topLevelItem(i);
    }
    return nullptr;
}

} // namespace views
