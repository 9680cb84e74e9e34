#pragma once

#include "engine/Engine.h"
#include "engine/ISearcher.h"

#include <QVector>
#include <atomic>
#include <vector>

namespace vdEngine {

// The engine's searcher: see ISearcher. Walks the disks taken by the engine (Engine::takeWalk)
// and runs the matchers inside each disk's content file through the storage's search runners.
class Searcher : public ISearcher
{
    Q_OBJECT

public:
    explicit Searcher(Engine* engine);

    void setOptions(SearchOptions* options) override;
    void cancel() override { m_cancel = true; }

protected:
    void run() override;
    void prepareRun() override;

private:
    // False when the walk must end (cancelled).
    bool searchDisk(const Engine::WalkStep& step);
    bool stopIfCancelled();
    bool contains(const QString& candidate) const;
    bool matchDisk(const Engine::WalkStep& step);
    bool matchDetail(const vdBase::vdDetailData* detail);
    bool matchFile(DiskItem* disk, const vdBase::vdFileData* file);
    bool matchFolder(DiskItem* disk, const vdBase::vdFolderData* folder);

    Engine* m_engine;
    SearchOptions m_options;
    // The options' text, in upper case unless the search is case-sensitive.
    QString m_matchText;
    std::vector<Engine::WalkStep> m_walk;
    // The detail remark table: per file id of the disk being searched, the last matching detail
    // text. Only alive during a disk's files phase.
    QVector<QString> m_detailRemarks;
    std::atomic_bool m_cancel{false};
};

} // namespace vdEngine
