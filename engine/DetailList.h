#pragma once

#include "storage/Records.h"

#include <QList>

#include <memory>

namespace vdEngine {

// The version details of one file. Few files have any, and a scanned tree holds every file item
// until Save, so an empty list is a null pointer (8 bytes) rather than an empty QList (24).
class DetailList
{
public:
    DetailList() = default;
    DetailList(const DetailList& other)
        : m_list(other.m_list ? new QList<vdBase::vdDetailData>(*other.m_list) : nullptr)
    {
    }
    DetailList& operator=(const DetailList& other)
    {
        if (this != &other)
            m_list.reset(other.m_list ? new QList<vdBase::vdDetailData>(*other.m_list) : nullptr);
        return *this;
    }
    DetailList(DetailList&&) noexcept = default;
    DetailList& operator=(DetailList&&) noexcept = default;

    qsizetype size() const { return m_list ? m_list->size() : 0; }
    bool isEmpty() const { return size() == 0; }
    const vdBase::vdDetailData& at(qsizetype i) const { return m_list->at(i); }
    const vdBase::vdDetailData& operator[](qsizetype i) const { return at(i); }
    const vdBase::vdDetailData* begin() const { return m_list ? m_list->constData() : nullptr; }
    const vdBase::vdDetailData* end() const
    {
        return m_list ? m_list->constData() + m_list->size() : nullptr;
    }

    void append(const vdBase::vdDetailData& detail) { list()->append(detail); }
    // The list itself, made on first use, for a reader that fills it.
    QList<vdBase::vdDetailData>* list()
    {
        if (!m_list)
            m_list = std::make_unique<QList<vdBase::vdDetailData>>();
        return m_list.get();
    }

private:
    std::unique_ptr<QList<vdBase::vdDetailData>> m_list;
};

} // namespace vdEngine
