/*
 * Keeps search data derived from content files in one binary file and decides whether a stored
 * part still describes its content file. The encoders turn trigrams and links into compact bytes,
 * pack() compresses such bytes, and write() frames the packed parts behind a header and renames
 * the result into place. Reading goes the other way: read() loads the whole file, parse() splits
 * it into sections without unpacking them, and unpack() followed by a decoder opens a single part.
 * Input is treated as possibly damaged, so a failed check rejects it, except in holdsAll(), where
 * damage means that nothing can be ruled out.
 */
#include "engine/SearchIndexFile.h"

#include "engine/EngineLog.h"
#include "engine/IndexBytes.h"

#include <QChar>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <zstd.h>

namespace vdEngine {

namespace {

constexpr char magic[8] = {'V', 'D', 'S', 'R', 'C', 'H', 'I', 'X'};
// 4: the texts carry the archive entries after the details. 5: the details carry the media
// details' texts after the version strings.
constexpr quint64 format = 5;
// A part never unpacks to more: the texts of 20 million rows. A larger claim is damage.
constexpr quint64 largestPart = quint64(1) << 30;
// The index file is read whole; a larger one is not ours.
constexpr qint64 largestFile = qint64(1) << 32;

// A single write may take only part of the data, so this goes on from where the last one stopped.
// An interrupted call is repeated; any other error, or a call that takes nothing, ends in false
// with part of the data possibly written.
bool writeAll(int fd, const char* data, size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        length -= size_t(written);
    }
    return true;
}

// The flags of a link.
constexpr quint64 IdValid = 1;
// The two flags share one number from 0 to 3; decodeCheck() takes anything larger as damage.
constexpr quint64 ParentValid = 2;

} // namespace

// Anything but a regular file gives the default stamp, whose size of -1 makes valid() false. A
// symbolic link counts as such, since lstat looks at the link itself.
FileStamp stampOf(const QString& path)
{
    struct stat info;
    FileStamp stamp;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return stamp;
    stamp.size = qint64(info.st_size);
    stamp.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + qint64(info.st_mtim.tv_nsec);
    stamp.inode = quint64(info.st_ino);
    struct timespec now;
    // A clock that cannot be read, or a modification time in the future, leaves the stamp
    // unsettled.
    stamp.settled = ::clock_gettime(CLOCK_REALTIME, &now) == 0 && now.tv_sec - info.st_mtim.tv_sec >= 2;
    return stamp;
}

namespace IndexFile {

// An empty result means failure: even empty input packs to a frame with a header, so the two
// cannot be confused.
QByteArray pack(const std::string& raw)
{
    ZSTD_CCtx* context = ZSTD_createCCtx();
    if (!context)
        return QByteArray();
    ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, 3);
    ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
    QByteArray packed(qsizetype(ZSTD_compressBound(raw.size())), Qt::Uninitialized);
    // The input is handed over in one call, so zstd records its length in the frame header, which
    // unpack() insists on.
    const size_t size = ZSTD_compress2(context, packed.data(), size_t(packed.size()), raw.data(), raw.size());
    ZSTD_freeCCtx(context);
    if (ZSTD_isError(size))
        return QByteArray();
    packed.truncate(qsizetype(size));
    return packed;
}

// The claimed length is checked before memory is taken for it, so a damaged header cannot ask for
// more than largestPart. After a failure `raw` may already be resized and partly filled, so its
// contents must not be used.
bool unpack(const QByteArray& packed, std::string* raw)
{
    const unsigned long long size = ZSTD_getFrameContentSize(packed.constData(), size_t(packed.size()));
    if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN || size > largestPart)
        return false;
    // One frame exactly: what follows it would be unread damage.
    if (ZSTD_findFrameCompressedSize(packed.constData(), size_t(packed.size())) != size_t(packed.size()))
        return false;
    raw->resize(size_t(size));
    const size_t got = ZSTD_decompress(raw->data(), raw->size(), packed.constData(), size_t(packed.size()));
    return !ZSTD_isError(got) && got == size;
}

// Stores each trigram as its distance from the one before, the first from 0: 0x414243, 0x414244,
// 0x414250 become 0x414243, 1, 12. A descending input would wrap to a step above 0xffffff, which
// holdsAll() takes as damage.
std::string encodeTrigrams(const std::vector<quint32>& trigrams)
{
    ByteWriter out;
    out.unsignedNumber(trigrams.size());
    quint32 last = 0;
    for (const quint32 trigram : trigrams) {
        out.unsignedNumber(trigram - last);
        last = trigram;
    }
    return std::move(out.result());
}

// Walks both ascending lists side by side and stops as soon as the answer is known. With 5, 9, 12
// stored and 9, 10 wanted, 9 is found, then 12 passes 10 and the answer is false. An empty
// `wanted` gives true.
bool holdsAll(const std::string& trigrams, const std::vector<quint32>& wanted)
{
    ByteReader in(trigrams.data(), trigrams.size());
    const size_t count = in.count(1);
    quint64 trigram = 0;
    size_t next = 0;
    for (size_t i = 0; i < count && next < wanted.size(); ++i) {
        const quint64 step = in.unsignedNumber();
        // A step of 0 is a repeat and so damage, except for the first trigram, which may itself be
        // 0. The sum must stay within three bytes.
        if (!in.ok() || (i > 0 && step == 0) || step > 0xffffff || trigram + step > 0xffffff)
            return true;
        trigram += step;
        // Both ascend: a wanted one passed over is missing.
        if (trigram > wanted[next])
            return false;
        if (trigram == wanted[next])
            ++next;
    }
    // The list may have run out before everything wanted was found, which is a true miss only if
    // the reading itself went well.
    return in.ok() ? next == wanted.size() : true;
}

// Folders come first, then files, each list led by its length. Ids 0, 1, 2 with parents -1, 0, 0
// are stored as id steps 0, 1, 1 and parent steps -1, 1, 0. The steps are taken in 64 bits because
// the difference of two ints may not fit an int.
std::string encodeCheck(const vdBase::ContentCheck& check)
{
    ByteWriter out;
    out.unsignedNumber(check.folders.size());
    // Ids and parents as steps from the row before: scan order makes them small.
    qint64 id = 0, parent = 0;
    for (const vdBase::ContentLink& link : check.folders) {
        out.unsignedNumber((link.idValid ? IdValid : 0) | (link.parentValid ? ParentValid : 0));
        out.signedNumber(qint64(link.id) - id);
        out.signedNumber(qint64(link.parentId) - parent);
        id = link.id;
        parent = link.parentId;
        out.signedNumber(link.firstFolder);
        out.signedNumber(link.foldersCount);
        out.signedNumber(link.firstFile);
        out.signedNumber(link.filesCount);
    }
    out.unsignedNumber(check.files.size());
    // The decoder starts each list from zero, so the steps must start afresh here too.
    id = 0;
    parent = 0;
    for (const vdBase::ContentLink& link : check.files) {
        out.unsignedNumber((link.idValid ? IdValid : 0) | (link.parentValid ? ParentValid : 0));
        out.signedNumber(qint64(link.id) - id);
        out.signedNumber(qint64(link.parentId) - parent);
        id = link.id;
        parent = link.parentId;
    }
    return std::move(out.result());
}

// Fills a local result and moves it out only when both lists were read and no byte is left over,
// so `check` is untouched on failure. The order of reads must mirror encodeCheck().
bool decodeCheck(const char* data, size_t length, vdBase::ContentCheck* check)
{
    ByteReader in(data, length);
    vdBase::ContentCheck out;
    auto readLinks = [&in](std::vector<vdBase::ContentLink>* links, bool folder) {
        // A folder link takes at least seven bytes, a file link three.
        const size_t count = in.count(folder ? 7 : 3);
        // Filled in place: hundreds of thousands of links per disk.
        links->resize(count);
        qint64 id = 0, parent = 0;
        size_t i = 0;
        for (; i < count && in.ok(); ++i) {
            vdBase::ContentLink& link = (*links)[i];
            const quint64 flags = in.unsignedNumber();
            // Wrapping: damage may say anything; the range check below catches it.
            id = qint64(quint64(id) + quint64(in.signedNumber()));
            parent = qint64(quint64(parent) + quint64(in.signedNumber()));
            // After a failure the rest of this round still stores meaningless values; the loop
            // then ends and decodeCheck() drops the whole result.
            if (flags > (IdValid | ParentValid) || id < std::numeric_limits<int>::min() ||
                id > std::numeric_limits<int>::max() || parent < std::numeric_limits<int>::min() ||
                parent > std::numeric_limits<int>::max())
                in.fail();
            link.idValid = flags & IdValid;
            link.parentValid = flags & ParentValid;
            link.id = int(id);
            link.parentId = int(parent);
            if (folder) {
                link.firstFolder = in.signedNumber();
                link.foldersCount = in.signedNumber();
                link.firstFile = in.signedNumber();
                link.filesCount = in.signedNumber();
            }
        }
        links->resize(i);
    };
    readLinks(&out.folders, true);
    readLinks(&out.files, false);
    if (!in.ok() || !in.atEnd())
        return false;
    *check = std::move(out);
    return true;
}

// With `views` the packed parts point into `data`, which must then outlive the sections and every
// shallow copy of their byte arrays; names are copied either way. One bad section rejects the
// whole file and leaves `sections` empty.
bool parse(const char* data, size_t length, std::vector<IndexSection>* sections, bool views)
{
    auto blob = [views](const char* text, size_t size) {
        return views ? QByteArray::fromRawData(text, qsizetype(size)) : QByteArray(text, qsizetype(size));
    };
    sections->clear();
    ByteReader in(data, length);
    char head[sizeof(magic)];
    if (!in.raw(head, sizeof(head)) || std::memcmp(head, magic, sizeof(magic)) != 0)
        return false;
    if (in.unsignedNumber() != format || in.unsignedNumber() != quint64(QChar::currentUnicodeVersion()))
        return false;
    // A section takes at least eight bytes.
    const size_t count = in.count(8);
    std::vector<IndexSection> read;
    read.reserve(count);
    for (size_t i = 0; i < count && in.ok(); ++i) {
        IndexSection section;
        const char* text = nullptr;
        size_t size = 0;
        if (!in.bytes(&text, &size))
            break;
        section.name = QString::fromUtf8(text, qsizetype(size));
        section.stamp.size = in.signedNumber();
        section.stamp.modifiedNs = in.signedNumber();
        section.stamp.inode = in.unsignedNumber();
        section.stamp.settled = true; // only settled parts are written
        // The four parts follow in the order write() puts them, trigrams before listing, which is
        // not the order of the fields in IndexSection.
        if (in.bytes(&text, &size))
            section.texts = blob(text, size);
        if (in.bytes(&text, &size))
            section.links = blob(text, size);
        if (in.bytes(&text, &size))
            section.trigrams = blob(text, size);
        if (in.bytes(&text, &size))
            section.listing = blob(text, size);
        // A name is a file of the catalogue folder, never a path.
        if (section.name.isEmpty() || section.name.contains(QLatin1Char('/')) || !section.stamp.valid())
            in.fail();
        read.push_back(std::move(section));
    }
    if (!in.ok() || !in.atEnd())
        return false;
    *sections = std::move(read);
    return true;
}

// The checks are made on the open descriptor, so they hold for the very file that is read.
// O_NONBLOCK keeps the open from waiting when the path is a FIFO. A file that cannot be opened
// gives false without a log line.
bool read(const QString& path, std::vector<IndexSection>* sections, std::unique_ptr<char[]>* bytes)
{
    sections->clear();
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= largestFile;
    // Not set to zeros first: every byte is read over.
    const size_t length = ok ? size_t(info.st_size) : 0;
    std::unique_ptr<char[]> data(new char[std::max<size_t>(length, 1)]);
    size_t done = 0;
    while (ok && done < length) {
        const ssize_t got = ::read(fd, data.get() + done, length - done);
        if (got < 0 && errno == EINTR)
            continue;
        // An end of file before `length` bytes means the file shrank while being read, and counts
        // as failure.
        ok = got > 0;
        if (ok)
            done += size_t(got);
    }
    ::close(fd);
    if (!ok || !parse(data.get(), length, sections, bytes != nullptr)) {
        qCInfo(lcEngine) << "the search index file cannot be read and is rebuilt:" << path;
        return false;
    }
    // Moving the pointer leaves the buffer at its address, so the views made by parse() stay
    // valid.
    if (bytes)
        *bytes = std::move(data);
    return true;
}

// Expects sections with settled stamps, as `settled` is not stored and parse() sets it on
// everything it reads. A name that is empty or holds a slash, or an invalid stamp, would make
// parse() refuse the whole file.
bool write(const QString& path, const std::vector<IndexSection>& sections)
{
    ByteWriter out;
    out.raw(magic, sizeof(magic));
    out.unsignedNumber(format);
    out.unsignedNumber(quint64(QChar::currentUnicodeVersion()));
    out.unsignedNumber(sections.size());
    for (const IndexSection& section : sections) {
        out.bytes(section.name.toUtf8());
        out.signedNumber(section.stamp.size);
        out.signedNumber(section.stamp.modifiedNs);
        out.unsignedNumber(section.stamp.inode);
        out.bytes(section.texts);
        out.bytes(section.links);
        out.bytes(section.trigrams);
        out.bytes(section.listing);
    }
    // A name of our own beside the file: another process writing at once has its own.
    const QByteArray target = QFile::encodeName(path);
    QByteArray staged = target + ".XXXXXX";
    // The call replaces the X's in `staged` with the name it chose, which the rename and the
    // unlink below rely on.
    const int fd = ::mkostemp(staged.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    // Readable by whoever may read the folder, as the content files it is made from are.
    struct stat folder;
    const QByteArray folderPath = QFile::encodeName(QFileInfo(path).absolutePath());
    // Takes over the folder's read bits and always lets the owner read and write: a folder with
    // 0750 gives 0640, one with 0700 gives 0600.
    const mode_t mode = ::stat(folderPath.constData(), &folder) == 0 ? (folder.st_mode & 0644) | 0600 : 0600;
    const std::string& bytes = out.result();
    const bool written = writeAll(fd, bytes.data(), bytes.size()) && ::fchmod(fd, mode) == 0;
    // Closed whether or not the writing went well, and before the rename, since close may report a
    // write error that came late.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(staged.constData(), target.constData()) != 0) {
        ::unlink(staged.constData());
        return false;
    }
    return true;
}

} // namespace IndexFile

} // namespace vdEngine
