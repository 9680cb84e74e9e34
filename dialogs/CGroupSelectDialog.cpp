/*
 * Lets the user pick a group from a tree whose rows are created as they are needed. fillRow adds
 * the children of one group and gives each child that has groups of its own a placeholder row;
 * onCommand_Expanded swaps that placeholder for real rows on the first expansion. When a starting
 * group is given, the constructor does the same by hand along its path and then selects it. Every
 * change of the current row updates m_selectedGroup and the path line, and null there stands for
 * the top level, My Disks.
 */
#include "dialogs/CGroupSelectDialog.h"

#include "dialogs/DialogLook.h"
#include "engine/IEngine.h"
#include "uikit/AppCatalog.h"
#include "uikit/ItemRoles.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

// The signals are connected before the tree is filled, since selecting the starting row relies on
// onCommand_Change to write the path line.
CGroupSelectDialog::CGroupSelectDialog(const QString& title, vdEngine::IGroupItem* initial, QWidget* parent)
    : QDialog(parent), m_selectedGroup(initial)
{
    ItemRoles::registerMetaTypes();
    dialogLook::prepare(this);
    setWindowTitle(title);

    m_tree = new QTreeWidget(this);
    m_tree->header()->hide();
    m_path = dialogLook::makeReadOnlyField(this);
    m_path->setFrame(true);
    m_tree->setAccessibleName(tr("Groups", "Группы"));
    m_path->setAccessibleName(tr("Chosen group", "Выбранная группа"));
    auto* pick = new QPushButton(tr("Pick", "Выбрать"), this);
    pick->setFixedWidth(75);
    auto* cancel = new QPushButton(tr("Cancel", "Отменить"), this);
    cancel->setFixedWidth(75);
    pick->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(pick);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(15);
    layout->addWidget(m_tree);
    layout->addWidget(m_path);
    layout->addWidget(dialogLook::makeLine(this));
    layout->addLayout(buttons);

    connect(m_tree, &QTreeWidget::currentItemChanged, this, &CGroupSelectDialog::onCommand_Change);
    connect(m_tree, &QTreeWidget::itemExpanded, this, &CGroupSelectDialog::onCommand_Expanded);
    connect(pick, &QPushButton::clicked, this, &CGroupSelectDialog::onCommand_Select);
    connect(cancel, &QPushButton::clicked, this, &CGroupSelectDialog::onCommand_Cancel);

    m_tree->clear();
    auto* root = new QTreeWidgetItem(m_tree);
    root->setText(0, QObject::tr("My Disks", "Мои Диски"));
    root->setIcon(0, QIcon(QStringLiteral(":/Img/Images/cabinet2_16.png")));
    // Any kind other than GroupRow makes onCommand_Change treat the row as the top level, which is
    // what the root stands for.
    root->setData(0, ItemRoles::Kind, ItemRoles::FixedRow);
    if (!initial) {
        fillRow(root, nullptr);
    } else {
        // Rows on the path are filled and expanded here, so onCommand_Expanded has to stay out of
        // it until the loop is done.
        m_guard = true;
        QVector<vdEngine::IGroupItem*> path;
        engine->groupPath(initial, path);
        // The starting group is put last. If groupPath gives A and B for a group C, the list is A,
        // B, C; the loop opens A and B and stops before C, which is then looked up below B.
        path.append(initial);
        fillRow(root, nullptr);
        root->setExpanded(true);
        QTreeWidgetItem* row = root;
        for (int i = 0; i + 1 < path.size(); ++i) {
            QTreeWidgetItem* child = findChild(row, path.at(i));
            // When a group of the path has no row, the walk ends early and the last row found is
            // searched for the starting group. If that fails too, nothing is selected and
            // m_selectedGroup keeps its initial value.
            if (!child)
                break;
            // Replace the placeholder by the real rows so the next step finds its group.
            if (child->childCount() > 0 &&
                child->child(0)->data(0, ItemRoles::Kind).toInt() == ItemRoles::PlaceholderRow)
                delete child->takeChild(0);
            fillRow(child, path.at(i));
            child->setExpanded(true);
            row = child;
        }
        m_guard = false;
        if (QTreeWidgetItem* target = findChild(row, initial)) {
            m_tree->scrollToItem(target);
            // Fires currentItemChanged, which fills the path line.
            m_tree->setCurrentItem(target);
        }
    }

    resize(400, 400);
    dialogLook::present(this);
}

// Looks at direct children only and compares group pointers, not names. The kind is checked first,
// so a placeholder, which carries no group, is passed over.
QTreeWidgetItem* CGroupSelectDialog::findChild(QTreeWidgetItem* row, vdEngine::IGroupItem* group)
{
    for (int i = 0; i < row->childCount(); ++i) {
        QTreeWidgetItem* child = row->child(i);
        if (child->data(0, ItemRoles::Kind).toInt() == ItemRoles::GroupRow &&
            child->data(0, ItemRoles::Value).value<vdEngine::IGroupItem*>() == group)
            return child;
    }
    return nullptr;
}

// A null group means the top level. Rows are appended without looking for existing ones, so a row
// must be filled only once and its placeholder removed first, or its children would appear twice.
void CGroupSelectDialog::fillRow(QTreeWidgetItem* row, vdEngine::IGroupItem* group)
{
    // The iterator is owned here and freed on return; the new rows belong to their parent row.
    std::unique_ptr<vdEngine::Iterator<vdEngine::IGroupItem>> groups(group ? engine->groupIterator(group)
                                                                           : engine->rootGroupIterator());
    for (groups->first(); groups->isValid(); groups->next()) {
        vdEngine::IGroupItem* child = groups->current();
        auto* item = new QTreeWidgetItem(row);
        item->setText(0, child->name());
        item->setIcon(0, QIcon(QStringLiteral(":/Img/Images/database_16.png")));
        item->setData(0, ItemRoles::Kind, ItemRoles::GroupRow);
        item->setData(0, ItemRoles::Value, QVariant::fromValue(child));
        // Without a child the tree would offer nothing to expand. The placeholder stands in until
        // then, so deeper levels are not read before they are opened.
        if (child->groupsCount() > 0) {
            auto* placeholder = new QTreeWidgetItem(item);
            placeholder->setData(0, ItemRoles::Kind, ItemRoles::PlaceholderRow);
        }
    }
}

// A first child that is not a placeholder means the row is already filled, so collapsing and
// expanding again adds nothing. The root never has a placeholder, so the row filled here is that
// of a group.
void CGroupSelectDialog::onCommand_Expanded(QTreeWidgetItem* row)
{
    if (m_guard || row->childCount() == 0)
        return;
    if (row->child(0)->data(0, ItemRoles::Kind).toInt() != ItemRoles::PlaceholderRow)
        return;
    // takeChild only detaches the row and passes ownership to the caller, hence the delete.
    delete row->takeChild(0);
    fillRow(row, row->data(0, ItemRoles::Value).value<vdEngine::IGroupItem*>());
}

// The current row can be null, for instance when the tree is emptied; the last choice is kept
// then.
void CGroupSelectDialog::onCommand_Change(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    if (!current)
        return;
    if (current->data(0, ItemRoles::Kind).toInt() != ItemRoles::GroupRow) {
        m_selectedGroup = nullptr;
        dialogLook::setFieldText(m_path, QObject::tr("My Disks", "Мои Диски"));
        return;
    }
    m_selectedGroup = current->data(0, ItemRoles::Value).value<vdEngine::IGroupItem*>();
    QStringList names;
    // Walks from the chosen group up to the top and puts each name in front, so B inside A reads
    // "A / B".
    for (vdEngine::IGroupItem* g = m_selectedGroup; g; g = engine->groupParent(g))
        names.prepend(g->name());
    dialogLook::setFieldText(m_path, names.join(QStringLiteral(" / ")));
}

// The choice is already in m_selectedGroup. It follows the current row and is not put back on
// Cancel, so it counts only if the dialog was accepted.
void CGroupSelectDialog::onCommand_Select()
{
    accept();
}

void CGroupSelectDialog::onCommand_Cancel()
{
    reject();
}
