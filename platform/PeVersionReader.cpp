#include "platform/PeVersionReader.h"

#include "platform/ByteSource.h"
#include "platform/NativeName.h"

#include <QFile>
#include <QIODevice>
#include <QScopeGuard>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace vdPlatform {

namespace {

constexpr quint32 VersionResourceType = 16; // RT_VERSION
constexpr quint32 VersionResourceName = 1;  // VS_VERSION_INFO
constexpr quint32 LanguageNeutral = 0x0000;
constexpr quint32 LanguageUsEnglish = 0x0409;
constexpr quint32 SubdirectoryFlag = 0x80000000u;
// The root node's wLength is 16 bits wide, so nothing beyond this can belong to the block.
constexpr quint32 MaxVersionBlock = 0xFFFF;

constexpr quint64 SectionHeaderSize = 40;
constexpr quint64 DirectoryHeaderSize = 16;
constexpr quint64 DirectoryEntrySize = 8;
// Section tables and resource directories are read in slices of this many records, so that a
// count field of 65535 costs no more than the records actually visited.
constexpr quint32 RecordsPerRead = 64;

struct Headers
{
    quint64 sectionTable = 0;
    quint32 sectionCount = 0;
    quint32 resourceRva = 0;
};

// The DOS stub's pointer to the PE header, the COFF header and the optional header up to the
// resource entry of its data directory.
bool readHeaders(const ByteSource& source, Headers* headers)
{
    uchar dos[64];
    if (!source.read(0, dos, sizeof dos) || dos[0] != 'M' || dos[1] != 'Z')
        return false;
    const quint64 peHeader = le32(dos + 0x3C);
    uchar coff[24];
    if (!source.read(peHeader, coff, sizeof coff) || std::memcmp(coff, "PE\0\0", 4) != 0)
        return false;
    const quint64 optional = peHeader + sizeof coff;
    const quint32 optionalSize = le16(coff + 20);
    uchar magic[2];
    if (!source.read(optional, magic, sizeof magic))
        return false;
    // Offset of NumberOfRvaAndSizes; the data directory follows it.
    quint32 directoryCountAt = 0;
    switch (le16(magic)) {
    case 0x10B: // PE32
        directoryCountAt = 92;
        break;
    case 0x20B: // PE32+
        directoryCountAt = 108;
        break;
    default:
        return false;
    }
    uchar directory[4 + 3 * 8];
    if (optionalSize < directoryCountAt + sizeof directory ||
        !source.read(optional + directoryCountAt, directory, sizeof directory))
        return false;
    if (le32(directory) <= 2)
        return false;
    headers->resourceRva = le32(directory + 4 + 2 * 8);
    headers->sectionTable = optional + optionalSize;
    headers->sectionCount = le16(coff + 6);
    return headers->resourceRva != 0;
}

// Maps `rva` to a file offset through the first section whose raw data holds it, and tells how
// many bytes of that raw data follow it. Addresses only a section's virtual size covers have no
// bytes in the file and are not mapped.
bool mapRva(const ByteSource& source, const Headers& headers, quint32 rva, quint64* offset,
            quint64* available = nullptr)
{
    uchar slice[RecordsPerRead * SectionHeaderSize];
    const quint32 sections =
        source.recordsInside(headers.sectionTable, headers.sectionCount, SectionHeaderSize);
    for (quint32 first = 0; first < sections; first += RecordsPerRead) {
        const quint32 count = std::min(RecordsPerRead, sections - first);
        if (!source.read(headers.sectionTable + first * SectionHeaderSize, slice, count * SectionHeaderSize))
            return false;
        for (quint32 i = 0; i < count; ++i) {
            const uchar* section = slice + i * SectionHeaderSize;
            const quint64 virtualAddress = le32(section + 12);
            const quint64 rawSize = le32(section + 16);
            const quint64 rawPointer = le32(section + 20);
            if (rva >= virtualAddress && rva < virtualAddress + rawSize) {
                *offset = rawPointer + (rva - virtualAddress);
                if (available)
                    *available = virtualAddress + rawSize - rva;
                return true;
            }
        }
    }
    return false;
}

// Calls visit(name, value) for the entries of the resource directory at `directory` until it
// returns true. False when the directory's header is not in the file.
template <typename Visit> bool forEachEntry(const ByteSource& source, quint64 directory, Visit visit)
{
    uchar header[DirectoryHeaderSize];
    if (!source.read(directory, header, sizeof header))
        return false;
    const quint32 count = source.recordsInside(
        directory + DirectoryHeaderSize, quint32(le16(header + 12)) + le16(header + 14), DirectoryEntrySize);
    uchar slice[RecordsPerRead * DirectoryEntrySize];
    for (quint32 first = 0; first < count; first += RecordsPerRead) {
        const quint32 n = std::min(RecordsPerRead, count - first);
        if (!source.read(directory + DirectoryHeaderSize + first * DirectoryEntrySize, slice,
                         n * DirectoryEntrySize))
            return false;
        for (quint32 i = 0; i < n; ++i) {
            if (visit(le32(slice + i * DirectoryEntrySize), le32(slice + i * DirectoryEntrySize + 4)))
                return true;
        }
    }
    return true;
}

// Offset from the resource root of the subdirectory filed under the numeric `id`. Entries are
// searched in full rather than by bisection, so an unsorted directory still finds its entry.
std::optional<quint32> subdirectory(const ByteSource& source, quint64 root, quint32 directory, quint32 id)
{
    std::optional<quint32> found;
    forEachEntry(source, root + directory, [&](quint32 name, quint32 value) {
        if (name != id)
            return false;
        found = value;
        return true;
    });
    if (!found || !(*found & SubdirectoryFlag))
        return std::nullopt;
    return *found & ~SubdirectoryFlag;
}

// Offset from the resource root of the data entry chosen among the languages. Windows tries the
// user's interface languages between neutral and US English; this stand-in has no such setting,
// which matters only for the rare file that carries several version resources.
std::optional<quint32> languageEntry(const ByteSource& source, quint64 root, quint32 directory)
{
    std::optional<quint32> neutral, english, first;
    forEachEntry(source, root + directory, [&](quint32 name, quint32 value) {
        if (!first)
            first = value;
        if (name == LanguageUsEnglish && !english)
            english = value;
        if (name == LanguageNeutral)
            neutral = value;
        return neutral.has_value();
    });
    const std::optional<quint32> chosen = neutral ? neutral : english ? english : first;
    if (!chosen || (*chosen & SubdirectoryFlag))
        return std::nullopt;
    return chosen;
}

PeVersionInfo readVersion(const ByteSource& source)
{
    Headers headers;
    if (!readHeaders(source, &headers))
        return {};
    quint64 root = 0;
    if (!mapRva(source, headers, headers.resourceRva, &root))
        return {};
    // Fixed depth: type, name, language. A subdirectory offset that points back up the tree is
    // read once more as a directory at the next level and goes no further.
    const std::optional<quint32> names = subdirectory(source, root, 0, VersionResourceType);
    if (!names)
        return {};
    const std::optional<quint32> languages = subdirectory(source, root, *names, VersionResourceName);
    if (!languages)
        return {};
    const std::optional<quint32> dataEntry = languageEntry(source, root, *languages);
    if (!dataEntry)
        return {};
    uchar entry[16];
    if (!source.read(root + *dataEntry, entry, sizeof entry))
        return {};
    const quint32 dataRva = le32(entry);
    const quint32 dataSize = le32(entry + 4);
    quint64 offset = 0;
    quint64 available = 0;
    // The whole resource must be in its section's raw data and in the file: a copy cut short
    // inside the resource, or a section too small for it, gives nothing rather than a partial
    // block or one completed from unrelated bytes.
    if (dataSize == 0 || !mapRva(source, headers, dataRva, &offset, &available) || dataSize > available ||
        offset > source.size || dataSize > source.size - offset)
        return {};
    QByteArray block(std::min(dataSize, MaxVersionBlock), Qt::Uninitialized);
    if (!source.read(offset, block.data(), quint64(block.size())))
        return {};
    return PeVersionInfo(std::move(block));
}

} // namespace

PeVersionInfo PeVersionReader::readFile(const QString& path)
{
    return readFile(NativeName::toNative(path));
}

PeVersionInfo PeVersionReader::readFile(const QByteArray& nativePath)
{
    return readFileAt(AT_FDCWD, nativePath);
}

PeVersionInfo PeVersionReader::readFileAt(int folderFd, const QByteArray& name)
{
    // Only regular files are opened, never through a link: opening a device node can have effects
    // of its own, opening a FIFO for reading waits for a writer, and a link may lead anywhere. The
    // check is repeated on the open file in case the name was replaced in between; O_NONBLOCK keeps
    // that open from waiting and O_NOFOLLOW from following.
    struct stat status;
    if (::fstatat(folderFd, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode))
        return {};
    const int fd =
        ::openat(folderFd, name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        return {};
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    const ByteSource source = ByteSource::fromDescriptor(fd, quint64(status.st_size));
    return readVersion(source);
}

PeVersionInfo PeVersionReader::readDevice(QIODevice& device)
{
    if (!device.isOpen() || !device.isReadable() || device.isSequential() || device.size() < 0)
        return {};
    ByteSource source;
    source.size = quint64(device.size());
    source.readAt = [&device](quint64 offset, char* out, qint64 length) {
        return device.seek(qint64(offset)) && device.read(out, length) == length;
    };
    return readVersion(source);
}

PeVersionInfo PeVersionReader::readBuffer(QByteArrayView data)
{
    const ByteSource source = ByteSource::fromBuffer(data);
    return readVersion(source);
}

} // namespace vdPlatform
