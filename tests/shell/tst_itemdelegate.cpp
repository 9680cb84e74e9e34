// The navigation tree's delegate: taller top-level rows, the separator line above all but the
// first, child rows as the standard delegate has them.
#include "views/CMyItemDelegate.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTreeWidget>

class tst_ItemDelegate : public QObject
{
    Q_OBJECT

private slots:
    void rowHeights_data();
    void rowHeights();
    void separatorLines();
    void noEditor();

private:
    struct Tree
    {
        QTreeWidget widget;
        CMyItemDelegate delegate;
        Tree(bool withIcons)
        {
            widget.setItemDelegate(&delegate);
            QPixmap pixmap(16, 16);
            pixmap.fill(Qt::red);
            for (const char* name : {"Start", "My Disks", "Third"}) {
                auto* top = new QTreeWidgetItem(&widget, QStringList{name});
                auto* child = new QTreeWidgetItem(top, QStringList{QString(name) + " child"});
                if (withIcons) {
                    top->setIcon(0, QIcon(pixmap));
                    child->setIcon(0, QIcon(pixmap));
                }
            }
            widget.expandAll();
        }
        QSize hint(const QModelIndex& index)
        {
            QStyleOptionViewItem option;
            option.initFrom(&widget);
            option.decorationSize = widget.iconSize().isValid() ? widget.iconSize() : QSize(16, 16);
            option.features |= QStyleOptionViewItem::HasDisplay;
            return delegate.sizeHint(option, index);
        }
    };
};

void tst_ItemDelegate::rowHeights_data()
{
    QTest::addColumn<bool>("withIcons");
    QTest::newRow("text only") << false;
    QTest::newRow("with icons") << true;
}

void tst_ItemDelegate::rowHeights()
{
    QFETCH(bool, withIcons);
    Tree tree(withIcons);
    QAbstractItemModel* model = tree.widget.model();
    const QModelIndex first = model->index(0, 0);
    const QModelIndex second = model->index(1, 0);
    const QModelIndex third = model->index(2, 0);
    const QModelIndex child = model->index(0, 0, first);
    const int childHeight = tree.hint(child).height();
    QVERIFY(childHeight >= tree.widget.fontMetrics().height());
    QCOMPARE(tree.hint(first).height(), 2 * childHeight);
    QCOMPARE(tree.hint(second).height(), 3 * childHeight);
    QCOMPARE(tree.hint(third).height(), 3 * childHeight);
    // Children stay as they are.
    QCOMPARE(tree.hint(model->index(0, 0, second)).height(), childHeight);

    // The view lays its rows out with these heights.
    tree.widget.resize(300, 400);
    tree.widget.show();
    QCOMPARE(tree.widget.visualRect(first).height(), tree.hint(first).height());
    QCOMPARE(tree.widget.visualRect(second).height(), tree.hint(second).height());
    QCOMPARE(tree.widget.visualRect(child).height(), childHeight);
}

void tst_ItemDelegate::separatorLines()
{
    Tree tree(false);
    QPalette palette = tree.widget.palette();
    palette.setColor(QPalette::Window, QColor(255, 0, 0));
    palette.setColor(QPalette::Base, Qt::white);
    tree.widget.setPalette(palette);
    tree.widget.resize(300, 400);
    tree.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree.widget));
    const QImage image = tree.widget.viewport()->grab().toImage();
    QAbstractItemModel* model = tree.widget.model();
    auto redRowsIn = [&](const QRect& rect) {
        QList<int> rows;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            if (image.pixelColor(rect.left() + 1, y) == QColor(255, 0, 0))
                rows << y;
        return rows;
    };
    const QRect first = tree.widget.visualRect(model->index(0, 0));
    const QRect second = tree.widget.visualRect(model->index(1, 0));
    const QRect child = tree.widget.visualRect(model->index(0, 0, model->index(1, 0)));
    QVERIFY(redRowsIn(first).isEmpty());
    const QList<int> line = redRowsIn(second);
    QCOMPARE(line.size(), 1);
    QCOMPARE(line.first(), second.top() + second.height() / 3);
    QVERIFY(redRowsIn(child).isEmpty());
    // The line stops 12 pixels before the text's right edge, which is the row's right edge here.
    const int y = line.first();
    int lastRed = -1;
    for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y) == QColor(255, 0, 0))
            lastRed = x;
    QVERIFY(lastRed > 0);
    QVERIFY(lastRed <= second.right() - 12);
}

void tst_ItemDelegate::noEditor()
{
    Tree tree(false);
    QWidget parent;
    QVERIFY(!tree.delegate.createEditor(&parent, QStyleOptionViewItem(), tree.widget.model()->index(0, 0)));
}

QTEST_MAIN(tst_ItemDelegate)
#include "tst_itemdelegate.moc"
