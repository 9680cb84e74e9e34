#pragma once

#include "engine/Iterator.h"

#include <memory>
#include <vector>

namespace vdEngine {

// An Iterator over one of the engine's owning item lists. The end position is the list's length.
template <class Interface, class Item> class ListIterator : public Iterator<Interface>
{
public:
    using List = std::vector<std::unique_ptr<Item>>;

    explicit ListIterator(const List* list) : m_list(list) {}

    Interface* current() const override { return isValid() ? (*m_list)[size_t(m_position)].get() : nullptr; }
    bool isValid() const override { return m_position < int(m_list->size()); }
    void first() override { m_position = 0; }
    void next() override { m_position = isValid() ? m_position + 1 : 0; }
    // Circular both ways: from the first element to the end, from the end to the last element.
    void prev() override
    {
        const int length = int(m_list->size());
        if (m_position >= length)
            m_position = length > 0 ? length - 1 : 0;
        else if (m_position == 0)
            m_position = length;
        else
            --m_position;
    }

private:
    const List* m_list;
    int m_position = 0;
};

} // namespace vdEngine
