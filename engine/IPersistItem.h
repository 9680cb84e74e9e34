#pragma once

#include <QDateTime>
#include <QString>

namespace vdEngine {

// Size and dates of a disk, folder, file or compared entry. Dates are whole seconds: the setters
// drop milliseconds, so a date compares equal after a round trip through the stored ISO text.
class IPersistItem
{
public:
    virtual void setSize(qint64 size) = 0;
    virtual qint64 size() const = 0;
    // The size as the shared byte-count text (see sizeText()).
    virtual QString sizeText() const = 0;
    virtual void setDateCreation(const QDateTime& date) = 0;
    virtual QDateTime dateCreation() const = 0;
    virtual void setDateModify(const QDateTime& date) = 0;
    virtual QDateTime dateModify() const = 0;

protected:
    // Items are deleted through their main interface, never through this one.
    ~IPersistItem() = default;
};

} // namespace vdEngine
