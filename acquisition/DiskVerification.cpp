#include "acquisition/DiskVerification.h"

#include "acquisition/CFolderScaner.h"
#include "engine/IDiskSaver.h"
#include "engine/IEngine.h"

DiskVerification::DiskVerification(vdEngine::IEngine& engine, vdEngine::IDiskItem* disk, const QString& path,
                                   vdPlatform::IFileSystem* fileSystem)
    : m_engine(engine), m_disk(disk), m_saver(engine.createStreamingSaver())
{
    // The stored side is read while the scan runs.
    m_engine.prepareComparison(m_disk, m_saver.get());
    m_scanner = std::make_unique<CFolderScaner>(m_saver.get(), path, fileSystem);
    // Every file is read, also on a disk without checksums: what cannot be read is the news.
    m_scanner->setChecksums(true);
}

DiskVerification::~DiskVerification()
{
    m_scanner->cancel();
    m_scanner->wait();
}

QString DiskVerification::writeError() const
{
    return m_saver->writeError();
}

std::function<vdEngine::DiskDifferences()> DiskVerification::comparison()
{
    return m_engine.scanVerification(m_disk, m_saver.get());
}
