/*
 * Lists what an archive holds as one flat vector of entries, tied into a tree by parent indexes,
 * from a regular file or from bytes in memory. Both entry points reset the shared entry count,
 * open a libarchive reader over their source and hand it to list(), which walks the headers, adds
 * the folders that paths only imply and calls itself for an archive inside. A file's bytes reach
 * libarchive through the FileSource callbacks. The cancel flag is polled in the header loop and in
 * the file's read callback. The outcome is a status beside whatever entries were collected.
 */
#include "platform/ArchiveReader.h"

#include "platform/NativeName.h"

#include <QHash>

#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace vdPlatform {

namespace {

// 1 MiB, the most one read callback hands over, so a canceled listing of a file reads at most the
// block under way.
constexpr size_t blockSize = 1 << 20;

QString systemReason(int error)
{
    // An errno of 0 would read as a success message, so it is turned into a plain I/O error.
    return QString::fromLocal8Bit(std::strerror(error ? error : EIO));
}

struct ArchiveFree
{
    void operator()(archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveFree>;

// Only the formats and filters named here: no format that takes any text for an archive (mtree,
// raw), and no filter that would run an outside program.
ArchivePtr newReader()
{
    // Null when memory runs out; callers must check before use.
    ArchivePtr a(archive_read_new());
    if (!a)
        return a;
    archive* r = a.get();
    archive_read_support_filter_gzip(r);
    archive_read_support_filter_bzip2(r);
    archive_read_support_filter_xz(r);
    archive_read_support_filter_lzma(r);
    archive_read_support_filter_zstd(r);
    archive_read_support_format_zip(r);
    archive_read_support_format_7zip(r);
    archive_read_support_format_rar(r);
    archive_read_support_format_rar5(r);
    archive_read_support_format_tar(r);
    archive_read_support_format_cpio(r);
    archive_read_support_format_iso9660(r);
    archive_read_support_format_cab(r);
    archive_read_support_format_lha(r);
    archive_read_support_format_xar(r);
    archive_read_support_format_ar(r);
    return a;
}

// The file's bytes through read and seek, so that formats with a directory are listed by seeking
// to it and a plain tar skips its members' data.
struct FileSource
{
    // Borrowed: readAt opens and closes it.
    int fd = -1;
    std::unique_ptr<char[]> buffer{new char[blockSize]};
    const std::atomic_bool* cancel = nullptr;

    static la_ssize_t read(archive* a, void* self, const void** data)
    {
        auto* s = static_cast<FileSource*>(self);
        if (*s->cancel) {
            archive_set_error(a, ECANCELED, "canceled");
            return -1;
        }
        *data = s->buffer.get();
        // A signal can interrupt the read before any byte arrives, so that case is tried again. A
        // result of 0 is passed on and means the end of the file to libarchive.
        for (;;) {
            const ssize_t got = ::read(s->fd, s->buffer.get(), blockSize);
            if (got >= 0)
                return got;
            if (errno != EINTR) {
                archive_set_error(a, errno, "%s", std::strerror(errno));
                return -1;
            }
        }
    }
    static la_int64_t seek(archive*, void* self, la_int64_t offset, int whence)
    {
        const off_t at = ::lseek(static_cast<FileSource*>(self)->fd, off_t(offset), whence);
        return at < 0 ? ARCHIVE_FATAL : la_int64_t(at);
    }
    static la_int64_t skip(archive*, void* self, la_int64_t request)
    {
        // lseek may move past the end of a regular file without failing, so a cut-off file shows
        // only when the next read gives 0 bytes.
        if (::lseek(static_cast<FileSource*>(self)->fd, off_t(request), SEEK_CUR) < 0)
            return 0; // libarchive reads through instead
        return request;
    }
};

bool isCompressed(archive* a)
{
    // The filter chain ends in an entry for the raw source with the code NONE, so only another
    // code means compression. A .tar.gz has gzip and NONE and counts; a zip, which compresses
    // inside its format, has NONE alone and does not.
    for (int i = 0; i < archive_filter_count(a); ++i) {
        if (archive_filter_code(a, i) != ARCHIVE_FILTER_NONE)
            return true;
    }
    return false;
}

} // namespace

struct ArchiveReader::Source
{
    archive* reader = nullptr;
    qint64 size = -1; // the archive's bytes, -1 unknown
};

ArchiveReader::ArchiveReader(const std::atomic_bool& cancel) : ArchiveReader(cancel, Limits()) {}

// The flag is kept by reference and must outlive the reader.
ArchiveReader::ArchiveReader(const std::atomic_bool& cancel, const Limits& limits)
    : m_cancel(cancel), m_limits(limits)
{
}

bool ArchiveReader::isArchiveName(const QByteArray& name)
{
    static const char* const endings[] = {".zip",     ".7z",   ".rar",     ".tar", ".tgz",    ".tar.gz",
                                          ".tbz",     ".tbz2", ".tar.bz2", ".txz", ".tar.xz", ".tzst",
                                          ".tar.zst", ".cpio", ".iso",     ".cab", ".lha",    ".lzh",
                                          ".xar",     ".deb",  ".jar",     ".apk"};
    const QByteArray lower = name.toLower();
    for (const char* ending : endings) {
        // The name must be longer than the ending: "a.zip" has 5 bytes against 4 and passes,
        // ".zip" has 4 and does not.
        const size_t length = std::strlen(ending);
        // A name that is only the ending (".zip") is a hidden file, not an archive.
        if (size_t(lower.size()) > length && lower.endsWith(ending))
            return true;
    }
    return false;
}

ArchiveListing ArchiveReader::readAt(int folderFd, const QByteArray& name)
{
    ArchiveListing out;
    // Reset here and not in list(), since nested listings draw on the same count.
    m_total = 0;
    // O_NONBLOCK keeps the open of a FIFO without a writer from hanging. The type is checked
    // afterwards on the descriptor itself, so the file tested is the file read, even if the name
    // is replaced meanwhile.
    const int fd = ::openat(folderFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A link by an archive's name is a link, not an archive; it is not followed.
        if (errno != ELOOP) {
            out.status = ArchiveListing::Unreadable;
            out.problem = systemReason(errno);
        }
        // For a link this returns the defaults: NotArchive, no entries and no problem text.
        return out;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        out.status = ArchiveListing::Unreadable;
        out.problem = systemReason(errno);
        ::close(fd);
        return out;
    }
    if (!S_ISREG(info.st_mode)) {
        // A FIFO or a device with an archive's name is no archive; it is not read.
        ::close(fd);
        return out;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    ArchivePtr reader = newReader();
    FileSource file;
    file.fd = fd;
    file.cancel = &m_cancel;
    if (!reader) {
        ::close(fd);
        out.status = ArchiveListing::Unreadable;
        out.problem = systemReason(ENOMEM);
        return out;
    }
    // No close callback is set, so freeing the reader leaves the descriptor open and every path
    // here closes it.
    archive_read_set_read_callback(reader.get(), &FileSource::read);
    archive_read_set_seek_callback(reader.get(), &FileSource::seek);
    archive_read_set_skip_callback(reader.get(), &FileSource::skip);
    archive_read_set_callback_data(reader.get(), &file);
    // Opening settles only the filters. The formats are tried at the first header, so list() can
    // still find that this is no archive.
    if (archive_read_open1(reader.get()) != ARCHIVE_OK) {
        out.status = ArchiveListing::NotArchive;
        out.problem = QString::fromUtf8(archive_error_string(reader.get()));
    } else {
        Source source{reader.get(), qint64(info.st_size)};
        list(source, 1, -1, &out);
    }
    // The reader points at `file`, which is declared later and would be destroyed first on return,
    // so it is freed by hand while `file` and the descriptor are still there.
    reader.reset();
    ::close(fd);
    return out;
}

ArchiveListing ArchiveReader::readMemory(const char* data, size_t size)
{
    ArchiveListing out;
    m_total = 0;
    ArchivePtr reader = newReader();
    if (!reader || archive_read_open_memory(reader.get(), data, size) != ARCHIVE_OK) {
        out.status = ArchiveListing::NotArchive;
        if (reader)
            out.problem = QString::fromUtf8(archive_error_string(reader.get()));
        return out;
    }
    Source source{reader.get(), qint64(size)};
    list(source, 1, -1, &out);
    return out;
}

// Appends the entries of one archive to `out`, with `parent` as the holder of its top level: -1
// for the outermost archive, else the index of the entry that contains it. Status and problem are
// written only at the end, and entries found before a stop are kept.
void ArchiveReader::list(Source& source, int depth, int parent, ArchiveListing* out)
{
    archive* a = source.reader;
    // Folders by their parent and name, for the paths that imply them.
    QHash<QPair<int, QString>, int> folders;
    // A nested listing starts with the outer entries already in the vector, so its own begin here.
    const size_t first = out->entries.size();
    bool anyEncrypted = false;
    ArchiveListing::Status status = ArchiveListing::Listed;
    QString problem;
    bool checkedSize = false;
    for (;;) {
        if (m_cancel) {
            status = ArchiveListing::Canceled;
            break;
        }
        archive_entry* entry = nullptr;
        const int result = archive_read_next_header(a, &entry);
        if (result == ARCHIVE_EOF)
            break;
        if (result == ARCHIVE_RETRY)
            continue;
        // A warning still delivers a usable entry; only the worse results, FAILED and FATAL, end
        // the listing.
        if (result < ARCHIVE_WARN) {
            // Nothing at all read: not one of the formats, or not an archive at all.
            if (out->entries.size() == first && archive_format(a) == 0) {
                status = ArchiveListing::NotArchive;
            } else if (archive_read_has_encrypted_entries(a) > 0) {
                status = ArchiveListing::Encrypted;
            } else {
                // The read callback fails on purpose after a cancel, and that must not pass for
                // damage.
                status = m_cancel ? ArchiveListing::Canceled : ArchiveListing::Damaged;
            }
            problem = QString::fromUtf8(archive_error_string(a));
            break;
        }
        if (!checkedSize) {
            checkedSize = true;
            // A compressed stream is read through to list it; one over the cap is not.
            if (isCompressed(a) && source.size > m_limits.largestStreamed) {
                status = ArchiveListing::TooLarge;
                out->entries.resize(first);
                break;
            }
        }
        // Tested after a header was found: with a cap of 10, an archive of exactly 10 entries
        // meets its end first and stays Listed, while an eleventh header gives TooManyEntries.
        if (m_total >= m_limits.entries) {
            status = ArchiveListing::TooManyEntries;
            break;
        }
        // UTF-8 where the archive says what its names are and the locale can tell; else the bytes.
        const char* rawPath = archive_entry_pathname_utf8(entry);
        if (!rawPath)
            rawPath = archive_entry_pathname(entry);
        if (!rawPath)
            continue;
        // The path's names, each kept as it is; empty names and "." say nothing.
        QList<QByteArray> names;
        // "./a//b/" gives "a" and "b", and "/etc/x" gives "etc" and "x". A ".." stays as an
        // ordinary name and never climbs.
        for (const QByteArray& part : QByteArray(rawPath).split('/')) {
            if (!part.isEmpty() && part != ".")
                names.append(part);
        }
        if (names.isEmpty())
            continue;
        const mode_t type = archive_entry_filetype(entry);
        int holder = parent;
        // Walks all names but the last, adding folders not met before. With parent -1 and an empty
        // listing, "a/b/c.txt" adds "a" at 0 under -1 and "b" at 1 under 0, and the file goes
        // under 1. A later "a/d.txt" finds "a" and goes under 0.
        for (qsizetype i = 0; i + 1 < names.size(); ++i) {
            const QString folderName = NativeName::fromNative(names.at(i));
            const auto found = folders.constFind({holder, folderName});
            if (found != folders.constEnd()) {
                holder = *found;
                continue;
            }
            ArchiveEntry implied;
            implied.parent = holder;
            implied.name = folderName;
            implied.kind = ArchiveEntry::Kind::Folder;
            out->entries.push_back(implied);
            ++m_total;
            holder = int(out->entries.size() - 1);
            folders.insert({implied.parent, folderName}, holder);
        }
        ArchiveEntry item;
        item.parent = holder;
        item.name = NativeName::fromNative(names.last());
        item.kind = type == AE_IFDIR                ? ArchiveEntry::Kind::Folder
                    : type == AE_IFLNK              ? ArchiveEntry::Kind::Link
                    : type == AE_IFREG || type == 0 ? ArchiveEntry::Kind::File
                                                    : ArchiveEntry::Kind::Other;
        // An unset size becomes 0, which also keeps the entry from being opened as a nested
        // archive below.
        item.size = item.kind == ArchiveEntry::Kind::File && archive_entry_size_is_set(entry)
                        ? qMax<qint64>(0, archive_entry_size(entry))
                        : 0;
        item.hasModified = archive_entry_mtime_is_set(entry);
        item.modified = item.hasModified ? qint64(archive_entry_mtime(entry)) : 0;
        item.encrypted = archive_entry_is_encrypted(entry);
        anyEncrypted = anyEncrypted || item.encrypted;
        if (item.kind == ArchiveEntry::Kind::Folder) {
            // A folder named by an entry of its own after its files implied it: one folder.
            const auto found = folders.constFind({holder, item.name});
            // The known entry keeps its index, since its children already refer to it; only its
            // date is taken over.
            if (found != folders.constEnd()) {
                ArchiveEntry& known = out->entries[size_t(*found)];
                known.hasModified = item.hasModified;
                known.modified = item.modified;
                continue;
            }
            out->entries.push_back(item);
            ++m_total;
            folders.insert({holder, item.name}, int(out->entries.size() - 1));
            continue;
        }
        // Only folders are merged: a file stored twice under one path gives two entries.
        out->entries.push_back(item);
        ++m_total;
        // An index and not a reference, because the nested listing grows the vector and may move
        // it.
        const int index = int(out->entries.size() - 1);
        // With the default depth of 2, an archive inside the outermost one is listed, and one
        // inside that stays a plain file entry. Entries passed over here keep a nestedStatus of
        // -1.
        if (item.kind != ArchiveEntry::Kind::File || item.encrypted || depth >= m_limits.depth ||
            item.size > m_limits.largestNested || item.size == 0 || !isArchiveName(names.last()))
            continue;
        // An archive inside: read from memory, listed below its entry.
        QByteArray inner(qsizetype(item.size), Qt::Uninitialized);
        qint64 got = 0;
        while (got < item.size && !m_cancel) {
            const la_ssize_t n = archive_read_data(a, inner.data() + got, size_t(item.size - got));
            if (n <= 0)
                break;
            got += n;
        }
        // After a short read the rest of the buffer is uninitialized, so nothing is parsed from
        // it.
        if (got != item.size)
            continue; // damage in the outer archive shows at its next header
        // libarchive reads straight from `inner` without copying it, so the reader is declared
        // after it and destroyed before it.
        ArchivePtr nested = newReader();
        if (!nested ||
            archive_read_open_memory(nested.get(), inner.constData(), size_t(inner.size())) != ARCHIVE_OK) {
            out->entries[size_t(index)].nestedStatus = ArchiveListing::NotArchive;
            continue;
        }
        ArchiveListing innerListing;
        // The one vector is lent to the nested call and taken back after it. Parent indexes thus
        // hold across all levels without renumbering, while the nested status and problem stay
        // apart from this archive's own.
        innerListing.entries.swap(out->entries);
        Source innerSource{nested.get(), item.size};
        list(innerSource, depth + 1, index, &innerListing);
        out->entries.swap(innerListing.entries);
        out->entries[size_t(index)].nestedStatus = innerListing.status;
        out->entries[size_t(index)].nestedProblem = innerListing.problem;
        // The cap and the cancel flag are common to all levels, so these two end the outer listing
        // too. Any other nested outcome, such as damage, is noted on its entry and the outer
        // archive goes on.
        if (innerListing.status == ArchiveListing::TooManyEntries ||
            innerListing.status == ArchiveListing::Canceled) {
            status = innerListing.status;
            break;
        }
    }
    // Encryption is reported only when nothing else stopped the listing. Encrypted entries inside
    // a nested archive do not count here, only in its own nestedStatus.
    if (status == ArchiveListing::Listed && anyEncrypted)
        status = ArchiveListing::Encrypted;
    out->status = status;
    out->problem = problem;
}

} // namespace vdPlatform
