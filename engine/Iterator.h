#pragma once

namespace vdEngine {

// Walks a circular list with one end position: it starts on the first element (on the end when
// the list is empty); next() from the last element reaches the end and next() from the end goes
// to the first element again; prev() from the first element reaches the end. Created by the
// engine, deleted by the caller. The list must not change while the iterator is used.
template <class T> class Iterator
{
public:
    virtual ~Iterator() = default;
    // Null on the end.
    virtual T* current() const = 0;
    // The position is on an element, not on the end.
    virtual bool isValid() const = 0;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual void prev() = 0;
};

} // namespace vdEngine
