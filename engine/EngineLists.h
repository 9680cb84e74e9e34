// Sorted item lists shared by the engine's group and disk code (Engine.cpp, EngineDisks.cpp).
#pragma once

#include "engine/Engine.h"
#include "engine/EngineLog.h"

#include <memory>
#include <vector>

namespace vdEngine {

namespace engineLists {

using vdBase::vdGroupData;

inline GroupItem* groupOf(IGroupItem* group)
{
    return static_cast<GroupItem*>(group);
}

inline DiskItem* diskOf(IDiskItem* disk)
{
    return static_cast<DiskItem*>(disk);
}

// The record of a parent group as storage takes it: null for the root.
inline const vdGroupData* recordOf(const GroupItem* group)
{
    return group ? &group->data() : nullptr;
}

// Inserts before the first element whose name is greater than or equal to the new one, so an
// equal name puts the new item first; the position.
template <class T> int sortedInsert(std::vector<std::unique_ptr<T>>& list, std::unique_ptr<T> item)
{
    const QString& name = item->name();
    size_t position = 0;
    while (position < list.size() && QString::compare(name, list[position]->name()) > 0)
        ++position;
    list.insert(list.begin() + std::ptrdiff_t(position), std::move(item));
    return int(position);
}

template <class T> int indexIn(const std::vector<std::unique_ptr<T>>& list, const T* item)
{
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == item)
            return int(i);
    }
    return -1;
}

template <class T> std::unique_ptr<T> takeFrom(std::vector<std::unique_ptr<T>>& list, const T* item)
{
    const int index = indexIn(list, item);
    if (index < 0)
        return nullptr;
    std::unique_ptr<T> owned = std::move(list[size_t(index)]);
    list.erase(list.begin() + index);
    return owned;
}

// Moves a renamed item to its place: before the first other element with a greater name, or to
// the end. The new position, or -2 when the item stays where it is.
template <class T> int resort(std::vector<std::unique_ptr<T>>& list, const T* item)
{
    const int present = indexIn(list, item);
    if (present < 0)
        return -2;
    const int length = int(list.size());
    int greater = -1;
    for (int i = 0; i < length; ++i) {
        if (i != present && QString::compare(list[size_t(i)]->name(), item->name()) > 0) {
            greater = i;
            break;
        }
    }
    const int position = greater < 0 ? length - 1 : (greater < present ? greater : greater - 1);
    if (position == present)
        return -2;
    std::unique_ptr<T> owned = std::move(list[size_t(present)]);
    list.erase(list.begin() + present);
    list.insert(list.begin() + position, std::move(owned));
    return position;
}

} // namespace engineLists

template <class Item, class Record>
int Engine::moveItem(Item* item, GroupItem* target, ListOf<Item> listOf,
                     bool (vdBase::Base::*move)(Record*, const vdBase::vdGroupData*,
                                                const vdBase::vdGroupData*),
                     qint32 vdBase::vdGroupData::*count)
{
    GroupItem* source = item ? item->parent : nullptr;
    if (!item || engineLists::indexIn((this->*listOf)(source), item) < 0)
        return -1;
    ensureLists(target);
    if (!(m_base.*move)(&item->data(), engineLists::recordOf(source), engineLists::recordOf(target))) {
        qCWarning(lcEngine) << "the catalogue refused to move" << item->name();
        return -1;
    }

    std::unique_ptr<Item> owned = engineLists::takeFrom((this->*listOf)(source), item);
    applyCountShift(source, target, count);
    item->parent = target;
    return engineLists::sortedInsert((this->*listOf)(target), std::move(owned));
}

} // namespace vdEngine
