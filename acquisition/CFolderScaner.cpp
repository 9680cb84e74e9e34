/*
 * Fills a disk saver from a folder tree: first a walk over the listings, then, if asked, a pass
 * that reads file contents. The constructor settles label, serial, proposed name and number of
 * readers. run() takes folders one at a time from FolderReadAhead, hands their entries to the
 * saver and numbers the folders as it goes; files whose contents are wanted are collected in a
 * ChecksumPass under the same numbers. takeChecksums() runs that pass after the walk and gives the
 * saver its results. A run ends with one of two signals, and m_cancel is looked at before each
 * folder and entry.
 */
#include "acquisition/CFolderScaner.h"

#include "acquisition/ChecksumPass.h"
#include "acquisition/DetailExtensions.h"
#include "acquisition/FolderReadAhead.h"
#include "acquisition/LocalDateCache.h"
#include "acquisition/NameCache.h"
#include "acquisition/ScanLog.h"
#include "engine/IFileItem.h"
#include "engine/IFolderItem.h"
#include "engine/SizeText.h"
#include "platform/IFileSystem.h"
#include "platform/LinuxFileSystem.h"
#include "platform/NativeName.h"

#include <QDebug>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <memory>

namespace {

// The keys a scan stores, in the order it stores them.
const int detailKeys[] = {6, 2, 9};

// These name the folder itself and its parent, not sub-folders, so they are neither counted nor
// stored.
bool isDotEntry(const QByteArray& name)
{
    return name == "." || name == "..";
}

} // namespace

CFolderScaner::CFolderScaner(vdEngine::IDiskSaver* saver, const QString& path,
                             vdPlatform::IFileSystem* fileSystem, QObject* parent)
    : QThread(parent), m_saver(saver), m_rootPath(QDir::toNativeSeparators(path)),
      m_fileSystem(fileSystem ? fileSystem : vdPlatform::LinuxFileSystem::instance())
{
    // QDir takes an empty path for ".", which is no name to propose.
    if (!path.isEmpty())
        m_defaultName = QDir(path).dirName();
    const int type = m_fileSystem->driveType(path);
    m_saver->setDriveType(type);
    // A folder below a volume's root is read the way that volume is.
    m_readers =
        readersFor(type == vdPlatform::IFileSystem::DriveNoRootDir ? m_fileSystem->volumeType(path) : type);
    // Only the types from DriveRemovable to DriveRamDisk have a volume to read. For others the
    // label and serial stay empty and the folder's name remains the proposed one.
    if (type < vdPlatform::IFileSystem::DriveRemovable || type > vdPlatform::IFileSystem::DriveRamDisk)
        return;
    vdPlatform::VolumeInfo volume;
    if (m_fileSystem->readVolume(path, &volume)) {
        m_label = volume.label;
        m_saver->setLabel(m_label);
        m_serial = volume.serial;
        m_saver->setSerial(m_serial);
        // Replaces the folder name set above; when the volume cannot be read, that earlier name
        // stays.
        m_defaultName = m_label;
        qDebug() << m_label;
    } else {
        qDebug().noquote() << QStringLiteral("GetLastError = ") + volume.error;
    }
}

QString CFolderScaner::versionKey(int index)
{
    // value() answers an index outside the list with an empty name instead of reading past its
    // end.
    return vdPlatform::VersionStrings::standardKeys().value(index);
}

// The numbers must follow the order of VersionStrings::standardKeys(), since versionKey() uses the
// same index there and a stored detail carries it in its kind. Renumbering one side alone would
// put wrong captions beside the values.
QString CFolderScaner::versionKeyLabel(int index)
{
    switch (index) {
    case 0:
        return tr("Comments", "Комментарий");
    case 1:
        return tr("Internal Name", "Внутреннее имя");
    case 2:
        return tr("Product Name", "Имя продукта");
    case 3:
        return tr("Company Name", "Производитель");
    case 4:
        return tr("Legal Copyright", "Права");
    case 5:
        return tr("Product Version", "Версия продукта");
    case 6:
        return tr("File Description", "Описание файла");
    case 7:
        return tr("Legal Trademarks", "Товарные знаки");
    case 8:
        return tr("Private Build", "Закрытая сборки");
    case 9:
        return tr("File Version", "Версия файла");
    case 10:
        return tr("Original Filename", "Исходное имя файла");
    case 11:
        return tr("Special Build", "Специальная сборка");
    default:
        return QString();
    }
}

// On the four disk types the answer is the core count held between 1 and maxReaders: 2 cores give
// 2 readers, 16 give 4.
int CFolderScaner::readersFor(int volumeType)
{
    switch (volumeType) {
    case vdPlatform::IFileSystem::DriveRemovable:
    case vdPlatform::IFileSystem::DriveFixed:
    case vdPlatform::IFileSystem::DriveRemote:
    case vdPlatform::IFileSystem::DriveRamDisk:
        // Listing is mostly waiting on system calls, so a reader per core pays; past a few, the
        // scanner's own work on the entries is what limits the scan.
        return std::clamp(QThread::idealThreadCount(), 1, maxReaders);
    default:
        // An optical drive seeks between folders read at once; an unknown one may be optical.
        return 1;
    }
}

void CFolderScaner::setReaderCount(int count)
{
    m_readers = std::clamp(count, 1, maxReaders);
}

void CFolderScaner::run()
{
    // Folder paths in the walk are native and end with "/". An empty root names no folder: it is
    // read as one that cannot be opened rather than as the system's root.
    QByteArray root = vdPlatform::NativeName::toNative(QDir::fromNativeSeparators(m_rootPath));
    if (!root.isEmpty() && !root.endsWith('/'))
        root += '/';
    // The scan's own thread is one of the readers, so 4 readers mean 3 helpers, and 1 reader means
    // none.
    FolderReadAhead folders(m_fileSystem, root, m_readers - 1, m_cancel);
    auto stop = [&] {
        // No reader is left running once the owner hears of the stop.
        folders.stop();
        emit sigStopFromScan();
    };
    // Folders are numbered in the order they are found: the root is -1, its sub-folders 0, 1, 2
    // and so on. The saver is given the number before the increment, so while a folder's entries
    // are handled this stands one above it, and currentIndex - 1 names the folder.
    int currentIndex = -1;
    quint64 foldersRead = 0;
    // Starts with the root and grows as sub-folders turn up, so the percentage can fall. With one
    // of two folders read it is 50; if the second holds eight more, the next report is 100 * 2 /
    // 10 = 20.
    quint64 foldersKnown = 1;
    QList<vdPlatform::FolderEntry> entries;
    // Large (a few thousand dates), so not on the stack.
    auto dates = std::make_unique<LocalDateCache>();
    NameCache names;
    // Handed out by reference for entries without a date, so it must outlive the lambda calls.
    // Such an entry is stored with a null date, not with the start of the epoch.
    const QDateTime noDate;
    auto created = [&](const vdPlatform::FolderEntry& entry) -> const QDateTime& {
        return entry.hasCreated ? dates->date(entry.created) : noDate;
    };
    auto modified = [&](const vdPlatform::FolderEntry& entry) -> const QDateTime& {
        return entry.hasModified ? dates->date(entry.modified) : noDate;
    };

    // With checksums, what the walk found is kept for the pass that follows it.
    std::unique_ptr<ChecksumPass> pass;
    // When no file contents are wanted the pointer stays null, and the walk collects nothing.
    if (m_checksums || m_archives || m_media) {
        pass = std::make_unique<ChecksumPass>(m_fileSystem, root, m_cancel);
        pass->setPasses(m_checksums, m_archives);
        pass->setArchiveLimits(m_archiveLimits);
        pass->setMedia(m_media, m_mediaSettings);
    }
    m_unreadableFiles.clear();
    m_checksumCount = 0;

    QByteArray folder;
    // next() names the folder, take() then delivers its entries, and readVersion(), called from
    // readDetails(), works on names in that same folder.
    while (folders.next(&folder)) {
        if (m_cancel) {
            stop();
            return;
        }
        m_saver->setCurrentFolder(currentIndex);
        ++currentIndex;
        emit sigProgressFromScan(int(100 * foldersRead / foldersKnown),
                                 vdPlatform::NativeName::fromNative(folder));
        ++foldersRead;

        // A folder that cannot be opened has no entries; one whose entries cannot be examined
        // keeps them with what its listing tells. Either is counted for the owner to report.
        const bool listed = folders.take(&entries);
        // True for an empty list, so a folder that is merely empty is not counted as unreadable.
        const bool examined =
            std::all_of(entries.cbegin(), entries.cend(),
                        [](const vdPlatform::FolderEntry& entry) { return entry.examined; });
        if (!listed || !examined) {
            qCInfo(lcScan) << "unreadable folder" << folder;
            ++m_unreadableFolders;
        }
        for (const vdPlatform::FolderEntry& entry : entries) {
            if (m_cancel) {
                stop();
                return;
            }
            if (entry.isFolder) {
                if (isDotEntry(entry.nativeName))
                    continue;
                ++m_foldersFound;
                // The pass numbers folders by the order of these calls. Each stored folder must be
                // added exactly once and in the order of newFolder(), or the parent numbers given
                // here and in file.folder would point at other folders.
                if (pass)
                    pass->addFolder(currentIndex - 1, entry.nativeName);
                vdEngine::IFolderItem* item = m_saver->newFolder();
                item->setName(names.shared(entry.name));
                item->setDateCreation(created(entry));
                item->setDateModify(modified(entry));
                // The walk has this folder queued already; only the share of progress is kept here.
                ++foldersKnown;
            } else {
                ++m_filesFound;
                vdEngine::IFileItem* item = m_saver->newFile();
                item->setName(names.shared(entry.name));
                item->setSize(entry.size);
                item->setDateCreation(created(entry));
                item->setDateModify(modified(entry));
                // Without checksums, only the archives and media files are read.
                const vdPlatform::MediaDetails::Kind media =
                    m_media ? vdPlatform::MediaDetails::kindOfName(entry.name)
                            : vdPlatform::MediaDetails::Kind::None;
                if (pass && (m_checksums ||
                             (m_archives && vdPlatform::ArchiveReader::isArchiveName(entry.nativeName)) ||
                             media != vdPlatform::MediaDetails::Kind::None)) {
                    ChecksumPass::File file;
                    // Ties the checksum, archive and media rows that come back after the walk to
                    // the file the saver already holds.
                    file.id = item->id();
                    file.folder = currentIndex - 1;
                    file.size = entry.size;
                    file.hasModified = entry.hasModified;
                    file.modified = entry.modified;
                    file.name = entry.nativeName;
                    file.media = media;
                    pass->addFile(file);
                }
                readDetails(item->id(), folders, folder, entry);
            }
        }
    }
    // The helpers end here, before the contents pass starts reader threads of its own.
    folders.stop();
    if (pass && !takeChecksums(*pass)) {
        // A canceled scan, whether stopped here or in the walk, leaves without calling finish() on
        // the saver.
        emit sigStopFromScan();
        return;
    }
    // A saver that writes as the scan goes ends its file here, off the owner's thread.
    m_saver->finish();
    emit sigFinishFromScan();
}

// The rate is left out unless it is positive, and the time left when it is negative. 3725 seconds
// become 1:02:05: 3725 / 3600 is 1, 3725 / 60 % 60 is 2 and 3725 % 60 is 5, with minutes and
// seconds padded to two digits.
QString CFolderScaner::checksumCaption(qint64 done, qint64 total, double bytesPerSecond, qint64 secondsLeft)
{
    QString caption =
        tr("Reading files for checksums: %1 of %2", "Чтение файлов для контрольных сумм: %1 из %2")
            .arg(vdEngine::sizeText(done), vdEngine::sizeText(total));
    if (bytesPerSecond > 0)
        caption += tr(", %1/s", ", %1/с").arg(vdEngine::sizeText(qint64(bytesPerSecond)));
    if (secondsLeft >= 0)
        caption += tr(", %1 left", ", осталось %1")
                       .arg(QStringLiteral("%1:%2:%3")
                                .arg(secondsLeft / 3600)
                                .arg(secondsLeft / 60 % 60, 2, 10, QLatin1Char('0'))
                                .arg(secondsLeft % 60, 2, 10, QLatin1Char('0')));
    return caption;
}

QString CFolderScaner::archiveCaption(qint64 done, qint64 total)
{
    return tr("Looking inside archives: %1 of %2", "Просмотр архивов: %1 из %2")
        .arg(vdEngine::sizeText(done), vdEngine::sizeText(total));
}

QString CFolderScaner::mediaCaption(qint64 done, qint64 total)
{
    return tr("Reading media details: %1 of %2", "Чтение сведений о медиафайлах: %1 из %2")
        .arg(vdEngine::sizeText(done), vdEngine::sizeText(total));
}

// Blocks the scan's thread until the pass has ended, then hands over all results at once. A
// canceled pass returns before the first hand-over, so the saver gets no partial set of checksums,
// archives or media.
bool CFolderScaner::takeChecksums(ChecksumPass& pass)
{
    pass.setReaderCount(m_readers);
    // 0 means no block size was set, and the pass keeps its own.
    if (m_largestChecksumBlock > 0)
        pass.setLargestBlock(m_largestChecksumBlock);
    const bool done = pass.run([this](const ChecksumPass::Progress& p) {
        // A total of 0, from no files or only empty ones, counts as complete, which also avoids
        // dividing by zero.
        const int percent = p.bytesTotal > 0 ? int(100 * p.bytesDone / p.bytesTotal) : 100;
        // One caption covers everything read in the pass: checksums take precedence over archives,
        // and archives over media.
        emit sigProgressFromScan(
            percent, m_checksums ? checksumCaption(p.bytesDone, p.bytesTotal, p.bytesPerSecond, p.secondsLeft)
                     : m_archives ? archiveCaption(p.bytesDone, p.bytesTotal)
                                  : mediaCaption(p.bytesDone, p.bytesTotal));
    });
    if (!done)
        return false;
    for (const ChecksumPass::Problem& problem : pass.problems())
        m_unreadableFiles.append({problem.path, problem.reason});
    if (m_checksums) {
        m_checksumCount = pass.checksumCount();
        m_saver->setChecksums(pass.takeRows());
    }
    if (m_archives)
        m_saver->setArchives(pass.takeArchives());
    if (m_media)
        m_saver->setMedia(pass.takeMedia());
    return true;
}

// Stores the details of one file and returns how many there were; a name without a fitting
// extension or a file without version data gives 0. Each translation contributes up to three
// values, and the numbering runs on across translations, so two complete ones get the orders 0 to
// 5.
int CFolderScaner::readDetails(int fileId, FolderReadAhead& folders, const QByteArray& folder,
                               const vdPlatform::FolderEntry& entry)
{
    if (!hasDetailExtension(entry.name, entry.name.size()))
        return 0;
    vdPlatform::VersionStrings version;
    if (!folders.readVersion(entry.nativeName, &version)) {
        qCDebug(lcScan) << "no version details in" << folder + entry.nativeName;
        return 0;
    }
    int ordinal = 0;
    for (const vdPlatform::VersionStrings::Translation& translation : version.translations) {
        for (const int key : detailKeys) {
            QString value;
            if (!version.value(translation.language, translation.codePage, versionKey(key), &value))
                continue;
            // A value may hold characters after a NUL; only the text before the first one is kept.
            const qsizetype end = value.indexOf(QChar(0));
            if (end >= 0)
                value.truncate(end);
            // Skipped before the ordinal is used, so the stored orders have no gaps.
            if (value.isEmpty() || value == QLatin1String("I"))
                continue;
            vdBase::vdDetailData detail;
            detail.fileId = fileId;
            detail.order = ordinal;
            // The key goes into the high half and the language into the low: key 6 with language
            // 0x409 gives 0x600000409. The cast must come first, because shifting a 32-bit int by
            // 32 is undefined.
            detail.kind = (qint64(key) << 32) | translation.language;
            detail.text = value;
            m_saver->addDetail(detail);
            ++ordinal;
        }
    }
    return ordinal;
}
