#pragma once

#include "engine/DiskDifferences.h"

#include <QString>

#include <functional>
#include <memory>

class CFolderScaner;
namespace vdEngine {
class IDiskItem;
class IDiskSaver;
class IEngine;
} // namespace vdEngine
namespace vdPlatform {
class IFileSystem;
}

// Verifies a stored disk: its folder or medium is scanned again with every file read (the scan's
// choice of reading threads: one on optical and unknown drives, several on disks; links never
// followed), then compared with the stored rows and checksums (see IEngine::scanVerification).
// The window and the command line both verify through it, so they give the same answers. Nothing
// is written to the catalogue or the disk's content file: the scan goes to a staged file of its
// own, removed with this object.
//
// Threads: construct, start and cancel the scan (scanner()), comparison() and delete on the GUI
// thread (the command line's main thread); the job comparison() returns runs on any thread while
// the disk stays in the catalogue, and must have ended before this object is deleted. Deleting it
// while the scan runs cancels the scan and waits for it.
class DiskVerification
{
public:
    // `path`: the folder or mount point to read. `fileSystem` (optional, not owned): what the scan
    // reads; the running system's without it.
    DiskVerification(vdEngine::IEngine& engine, vdEngine::IDiskItem* disk, const QString& path,
                     vdPlatform::IFileSystem* fileSystem = nullptr);
    ~DiskVerification();
    DiskVerification(const DiskVerification&) = delete;
    DiskVerification& operator=(const DiskVerification&) = delete;

    // The scan: its signals tell its progress and its end; start() it once.
    CFolderScaner& scanner() { return *m_scanner; }
    // Once the scan has finished: why what it read could not be kept; empty when it could.
    QString writeError() const;
    // Once the scan has finished (not after a cancel or a writeError()): the job that compares it
    // with the stored disk.
    std::function<vdEngine::DiskDifferences()> comparison();

private:
    vdEngine::IEngine& m_engine;
    vdEngine::IDiskItem* m_disk;
    // The saver before the scan that fills it: the scan goes first.
    std::unique_ptr<vdEngine::IDiskSaver> m_saver;
    std::unique_ptr<CFolderScaner> m_scanner;
};
