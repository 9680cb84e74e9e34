#pragma once

#include "platform/ArchiveReader.h"
#include "platform/MediaProbe.h"

#include "engine/IDiskSaver.h"
#include "platform/FolderEntry.h"

#include <QList>
#include <QString>
#include <QThread>

#include <atomic>

class ChecksumPass;
class FolderReadAhead;
namespace vdPlatform {
class IFileSystem;
}

// Reads one folder tree (a disc's root or any folder) into a disk saver on its own thread,
// breadth first, with the version details of executables and installer packages. The constructor
// reads the drive type, label and serial of the path, so the owner can propose a disk name at
// once, and chooses how many threads read folder listings: on a disk, helper threads read the
// folders ahead of the scan's own; on an optical drive, or where the kind of volume is not known,
// the scan's thread alone reads. What reaches the saver, and in what order, is the same either way.
//
// With checksums on, the walk is followed by a pass that reads every file it found and hands the
// saver their checksums (see ChecksumPass), with the same choice of reading threads; the progress
// then counts bytes, with the rate and the time left. Files that could not be read are listed for
// the owner to report; they end nothing.
//
// Threads: construct, setReaderCount(), setChecksums(), cancel() and delete on the GUI thread (delete only
// after the run has ended); the run is the only user of the saver until one of the two end signals has been
// emitted, and its helper threads have ended by then. The file system's readFolder() is called from the
// helpers too. foldersFound(), filesFound(), unreadableFolders() and unreadableFiles() are meaningful once
// the run has ended.
class CFolderScaner : public QThread
{
    Q_OBJECT

public:
    // `fileSystem` null: the running system's.
    CFolderScaner(vdEngine::IDiskSaver* saver, const QString& path,
                  vdPlatform::IFileSystem* fileSystem = nullptr, QObject* parent = nullptr);

    // The scan stops before the next folder or entry; sigStopFromScan() follows.
    void cancel() { m_cancel = true; }
    const QString& label() const { return m_label; }
    const QString& serial() const { return m_serial; }
    const QString& defaultName() const { return m_defaultName; }
    // Threads reading folder listings, the scan's own included; set before start(), for
    // measurements and tests. Clamped to 1 to maxReaders.
    void setReaderCount(int count);
    int readerCount() const { return m_readers; }
    // The reading threads the constructor chooses for a volume of this kind (a drive type).
    static int readersFor(int volumeType);
    static constexpr int maxReaders = 4;
    int foldersFound() const { return m_foldersFound; }
    int filesFound() const { return m_filesFound; }
    // Folders that could not be opened or listed, or whose entries could not all be examined (they
    // are stored with what could be read); the owner reports them.
    int unreadableFolders() const { return m_unreadableFolders; }
    // Read every file after the walk and hand the saver their checksums; set before start().
    void setChecksums(bool on) { m_checksums = on; }
    bool checksums() const { return m_checksums; }
    // List what the archives among the files hold after the walk and hand the saver their
    // entries (see ArchiveReader); set before start().
    void setArchives(bool on) { m_archives = on; }
    bool archives() const { return m_archives; }
    void setArchiveLimits(const vdPlatform::ArchiveReader::Limits& limits) { m_archiveLimits = limits; }
    // Read the details of photo, audio, video and PDF files after the walk (in a reading process of
    // their own, see MediaProbe), with previews when the settings' limits ask for them, and hand
    // the saver their rows; set before start().
    void setMedia(bool on, const vdPlatform::MediaProbe::Settings& settings = {})
    {
        m_media = on;
        m_mediaSettings = settings;
    }
    bool media() const { return m_media; }
    // The files the checksum pass could not read, or that changed while it read them, in the
    // walk's order: the path relative to the scanned folder, and why.
    struct UnreadableFile
    {
        QString path;
        QString reason;
    };
    const QList<UnreadableFile>& unreadableFiles() const { return m_unreadableFiles; }
    // Files given a checksum by the last run.
    int checksumCount() const { return m_checksumCount; }
    // The largest block the checksum pass reads at once, for measurements.
    void setLargestChecksumBlock(qint64 bytes) { m_largestChecksumBlock = bytes; }
    // The caption of the checksum pass's progress: bytes read of all, the rate and the time left.
    static QString checksumCaption(qint64 done, qint64 total, double bytesPerSecond, qint64 secondsLeft);
    // The caption of the look inside archives when no checksums are taken: bytes of archives read.
    static QString archiveCaption(qint64 done, qint64 total);
    // The caption of the media pass when no checksums are taken.
    static QString mediaCaption(qint64 done, qint64 total);

    // The twelve string names of a version resource; a detail kind carries the index in its high
    // 32 bits.
    static const int versionKeyCount = 12;
    static QString versionKey(int index);
    // The name shown beside a detail of this key, translated.
    static QString versionKeyLabel(int index);

signals:
    void sigStopFromScan();
    void sigFinishFromScan();
    // Once per folder, before its entries reach the saver: the share of known folders read so far, and
    // the folder's path with a trailing separator. During the checksum pass, a few times a second:
    // the share of bytes read, and checksumCaption().
    void sigProgressFromScan(int percent, QString caption);

protected:
    void run() override;

private:
    int readDetails(int fileId, FolderReadAhead& folders, const QByteArray& folder,
                    const vdPlatform::FolderEntry& entry);
    // Reads every file the walk found; false when canceled.
    bool takeChecksums(ChecksumPass& pass);

    vdEngine::IDiskSaver* m_saver;
    std::atomic_bool m_cancel{false};
    QString m_rootPath;
    QString m_label;
    QString m_serial;
    QString m_defaultName;
    int m_foldersFound = 0;
    int m_filesFound = 0;
    int m_unreadableFolders = 0;
    int m_readers = 1;
    bool m_checksums = false;
    bool m_archives = false;
    vdPlatform::ArchiveReader::Limits m_archiveLimits;
    bool m_media = false;
    vdPlatform::MediaProbe::Settings m_mediaSettings;
    qint64 m_largestChecksumBlock = 0;
    int m_checksumCount = 0;
    QList<UnreadableFile> m_unreadableFiles;
    vdPlatform::IFileSystem* m_fileSystem;
};
