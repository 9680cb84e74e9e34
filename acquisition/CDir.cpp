#include "acquisition/CDir.h"

#include "engine/IComparer.h"
#include "platform/IFileSystem.h"
#include "platform/LinuxFileSystem.h"
#include "platform/NativeName.h"

#include <QDir>

CDir::CDir(vdEngine::IComparer* comparer, vdPlatform::IFileSystem* fileSystem, QObject* parent)
    : QThread(parent), m_comparer(comparer),
      m_fileSystem(fileSystem ? fileSystem : vdPlatform::LinuxFileSystem::instance())
{
}

void CDir::run()
{
    m_comparer->setState(vdEngine::IComparer::Empty);
    QByteArray folder = vdPlatform::NativeName::toNative(QDir::fromNativeSeparators(m_comparer->folder()));
    if (!folder.isEmpty() && !folder.endsWith('/'))
        folder += '/';
    // A folder that cannot be opened lists nothing.
    QList<vdPlatform::FolderEntry> entries;
    m_fileSystem->readFolder(folder, &entries);
    for (const vdPlatform::FolderEntry& entry : entries) {
        if (m_cancel)
            break;
        if (entry.isFolder)
            continue;
        vdEngine::IComparer::IEntry* item = m_comparer->newEntry();
        item->setName(entry.name);
        item->setSize(entry.size);
        item->setDateCreation(entry.dateCreation());
        item->setDateModify(entry.dateModify());
    }
    m_comparer->setState(vdEngine::IComparer::Listed);
    emit sig_finish();
}
