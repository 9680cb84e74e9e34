/*
 * Walks a folder tree with an explicit stack of open folder handles and turns each file it finds
 * into an entry of the comparer, with a checksum if asked. run() resets the earlier results, opens
 * the root and then works on the top of the stack: a fresh folder is listed and its files handled,
 * after which its sub-folders are opened one by one from its handle. Failures are recorded,
 * folders in m_unreadable and files on their own entry, and do not end the walk. A cancel leaves
 * the loops early, yet open handles are still closed and sig_finish() is still emitted.
 */
#include "acquisition/CDir.h"

#include "engine/IComparer.h"
#include "platform/ChecksumReader.h"
#include "platform/IFileSystem.h"
#include "platform/LinuxFileSystem.h"
#include "platform/NativeName.h"

#include <QDir>
#include <QElapsedTimer>

#include <cerrno>
#include <cstring>

namespace {

// A call can fail without setting errno; 0 would then read as success, so EIO stands in for it.
QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error ? error : EIO));
}

// One folder of the walk, open while its files are read and its sub-folders wait their turn.
struct Level
{
    vdPlatform::IFileSystem::OpenFolder folder;
    QString path; // relative, "/"-separated, empty for the root
    QList<vdPlatform::FolderEntry> subfolders;
    // Index of the next sub-folder to open. A 0 together with an empty `subfolders` marks a folder
    // not listed yet, which is why a listed folder without sub-folders has to be popped at once:
    // it would be listed again otherwise.
    qsizetype next = 0;
};

} // namespace

CDir::CDir(vdEngine::IComparer* comparer, vdPlatform::IFileSystem* fileSystem, QObject* parent)
    : QThread(parent), m_comparer(comparer),
      m_fileSystem(fileSystem ? fileSystem : vdPlatform::LinuxFileSystem::instance())
{
}

void CDir::run()
{
    m_comparer->setState(vdEngine::IComparer::Empty);
    m_rootRead = false;
    m_unreadable.clear();
    m_unreadableFiles = 0;
    const vdEngine::IComparer::ListOptions options = m_comparer->listOptions();
    QByteArray root = vdPlatform::NativeName::toNative(QDir::fromNativeSeparators(m_comparer->folder()));
    if (!root.isEmpty() && !root.endsWith('/'))
        root += '/';

    vdPlatform::ChecksumReader reader(m_cancel);
    qint64 bytesRead = 0;
    int files = 0;
    QElapsedTimer sinceReport;
    sinceReport.start();
    reader.setProgress([&](qint64 bytes) {
        bytesRead += bytes;
        // At most about four reports a second, and only while checksum bytes arrive; the emit
        // after the walk gives the final totals.
        if (sinceReport.elapsed() >= 250) {
            sinceReport.restart();
            emit sig_progress(files, bytesRead);
        }
    });

    // Depth first with a stack of open folders, so a deep tree costs no recursion and each
    // folder is opened once, relative to its parent.
    std::vector<Level> stack;
    Level top;
    // Cleared so that a failure is not explained by an error left from an earlier call. An empty
    // root skips the open and is reported with the EIO text.
    errno = 0;
    if (!root.isEmpty() && m_fileSystem->openFolder(root, &top.folder))
        stack.push_back(std::move(top));
    else
        m_unreadable.push_back({QString(), systemReason(errno)});
    while (!stack.empty() && !m_cancel) {
        Level& level = stack.back();
        if (level.next == 0 && level.subfolders.isEmpty()) {
            // A folder just opened: its files first.
            QList<vdPlatform::FolderEntry> entries;
            errno = 0;
            if (!m_fileSystem->readOpenFolder(level.folder, &entries)) {
                m_unreadable.push_back({level.path, systemReason(errno)});
                m_fileSystem->closeFolder(&level.folder);
                stack.pop_back();
                continue;
            }
            // A parent stays on the stack while its sub-folders are walked, so a size of 1 here
            // can only mean the root.
            if (stack.size() == 1)
                m_rootRead = true;
            for (const vdPlatform::FolderEntry& entry : entries) {
                if (m_cancel)
                    break;
                if (entry.isFolder) {
                    if (options.subfolders)
                        level.subfolders.append(entry);
                    continue;
                }
                vdEngine::IComparer::IEntry* item = m_comparer->newEntry();
                item->setName(entry.name);
                item->setFolderPath(level.path);
                item->setSize(entry.size);
                item->setDateCreation(entry.dateCreation());
                item->setDateModify(entry.dateModify());
                ++files;
                if (!options.checksums)
                    continue;
                vdPlatform::ChecksumReader::Listed listed;
                listed.size = entry.size;
                listed.hasModified = entry.hasModified;
                listed.modified = entry.modified;
                const vdPlatform::ChecksumReader::Result result =
                    m_fileSystem->readChecksumIn(level.folder, entry.nativeName, reader, listed);
                switch (result.outcome) {
                case vdPlatform::ChecksumReader::Outcome::Read:
                    item->setChecksum(QByteArray(reinterpret_cast<const char*>(result.checksum.data()),
                                                 qsizetype(result.checksum.size())));
                    break;
                case vdPlatform::ChecksumReader::Outcome::Canceled:
                    // Not counted as unreadable: the entry keeps neither a checksum nor a problem.
                    break;
                case vdPlatform::ChecksumReader::Outcome::NotRegularFile:
                    item->setChecksumProblem(tr("not a regular file", "не обычный файл"));
                    ++m_unreadableFiles;
                    break;
                case vdPlatform::ChecksumReader::Outcome::Changed:
                    item->setChecksumProblem(tr("changed while it was read", "изменился во время чтения"));
                    ++m_unreadableFiles;
                    break;
                case vdPlatform::ChecksumReader::Outcome::Unreadable:
                    item->setChecksumProblem(systemReason(result.error));
                    ++m_unreadableFiles;
                    break;
                }
            }
            if (level.subfolders.isEmpty()) {
                m_fileSystem->closeFolder(&level.folder);
                stack.pop_back();
            }
            continue;
        }
        if (level.next >= level.subfolders.size()) {
            m_fileSystem->closeFolder(&level.folder);
            stack.pop_back();
            continue;
        }
        // The index moves on before the open, so a sub-folder that fails is passed over instead of
        // being tried again.
        const vdPlatform::FolderEntry& sub = level.subfolders.at(level.next++);
        Level below;
        // Folder `b` inside `a` becomes `a/b`; directly under the root it is just `b`, without a
        // leading slash.
        below.path = level.path.isEmpty() ? sub.name : level.path + QLatin1Char('/') + sub.name;
        errno = 0;
        if (!m_fileSystem->openSubfolder(level.folder, sub.nativeName, &below.folder)) {
            m_unreadable.push_back({below.path, systemReason(errno)});
            continue;
        }
        // Growing the vector may move its elements and leave that reference dangling.
        stack.push_back(std::move(below)); // `level` is not used after this
    }
    // Only a cancel leaves folders here, each still holding its open handle.
    for (Level& level : stack)
        m_fileSystem->closeFolder(&level.folder);
    emit sig_progress(files, bytesRead);
    m_comparer->setState(vdEngine::IComparer::Listed);
    emit sig_finish();
}
