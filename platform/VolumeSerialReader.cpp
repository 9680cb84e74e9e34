#include "platform/VolumeSerialReader.h"

#include "platform/ByteSource.h"

#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace vdPlatform {

namespace {

constexpr quint64 BootSectorSize = 512;
constexpr quint64 CdSector = 2048;
constexpr quint64 FirstVolumeDescriptor = 16;
constexpr quint64 LastIsoDescriptor = 19;
constexpr uchar IsoSetTerminator = 255;
// The volume recognition sequence of a UDF bridge disc follows the ISO 9660 descriptors; a few
// dozen sectors hold any real one.
constexpr quint64 MaxRecognitionSectors = 32;
constexpr quint32 UdfAnchorBlock = 256;
// Volume descriptor sequences are 16 blocks long on every disc seen; the bound only keeps a
// forged length from making the reader walk the disc.
constexpr quint32 MaxSequenceBlocks = 64;
constexpr quint32 MaxDescriptorsSeen = 32;
constexpr quint32 MaxSparingTableSize = 64 * 1024;
constexpr quint32 FileSetDescriptorSize = 512;

enum UdfTag : quint16
{
    TagSparingTable = 0,
    TagAnchor = 2,
    TagPartition = 5,
    TagLogicalVolume = 6,
    TagTerminating = 8,
    TagFileSet = 256,
    TagFileEntry = 261,
    TagExtendedFileEntry = 266,
};

// The four byte lanes of a block summed modulo 256: byte i goes to lane i mod 4.
std::array<uchar, 4> laneSums(const uchar* data, quint64 length)
{
    std::array<uchar, 4> lanes{};
    for (quint64 i = 0; i < length; ++i)
        lanes[i % 4] = uchar(lanes[i % 4] + data[i]);
    return lanes;
}

using Format = VolumeSerialReader::Format;

std::optional<quint32> fatSerial(const ByteSource& source)
{
    uchar boot[BootSectorSize];
    if (!source.read(0, boot, sizeof boot))
        return std::nullopt;
    const quint32 bytesPerSector = le16(boot + 0x0B);
    if (bytesPerSector < 512 || bytesPerSector > 4096 || (bytesPerSector & (bytesPerSector - 1)))
        return std::nullopt;
    // Windows takes a zero 16-bit FAT size for the FAT32 layout, whose extended fields begin
    // 28 bytes later.
    if (le16(boot + 0x16) != 0)
        return le32(boot + 0x27);
    if (le32(boot + 0x24) == 0)
        return std::nullopt;
    return le32(boot + 0x43);
}

std::optional<quint32> exFatSerial(const ByteSource& source)
{
    uchar boot[BootSectorSize];
    if (!source.read(0, boot, sizeof boot) || std::memcmp(boot + 3, "EXFAT   ", 8) != 0)
        return std::nullopt;
    return le32(boot + 0x64);
}

std::optional<quint32> ntfsSerial(const ByteSource& source)
{
    uchar boot[BootSectorSize];
    if (!source.read(0, boot, sizeof boot) || std::memcmp(boot + 3, "NTFS    ", 8) != 0)
        return std::nullopt;
    return le32(boot + 0x48);
}

std::optional<quint32> isoSerial(const ByteSource& source)
{
    QByteArray chosen;
    int chosenType = -1;
    QByteArray sector;
    for (quint64 index = FirstVolumeDescriptor; index <= LastIsoDescriptor; ++index) {
        if (!source.read(index * CdSector, &sector, CdSector))
            return std::nullopt;
        // Every sector before the terminator must be a descriptor: a gap means the set is not
        // what it seems, and a guess could name the wrong one.
        if (sector.mid(1, 5) != "CD001")
            return std::nullopt;
        const uchar type = uchar(sector.at(0));
        if (type == IsoSetTerminator)
            break;
        if (type > chosenType) {
            chosenType = type;
            chosen = sector;
        }
    }
    if (chosenType < 0)
        return std::nullopt;
    const auto lanes = laneSums(reinterpret_cast<const uchar*>(chosen.constData()), CdSector);
    return quint32(lanes[0]) << 24 | quint32(lanes[1]) << 16 | quint32(lanes[2]) << 8 | lanes[3];
}

// Whether the volume recognition sequence at sector 16 names an NSR descriptor, which is what
// makes a disc UDF; ISO 9660 descriptors may come before it on a bridge disc.
bool namesUdf(const ByteSource& source)
{
    static const char* const known[] = {"CD001", "CDW02", "BEA01", "BOOT2", "TEA01"};
    uchar head[7];
    for (quint64 index = FirstVolumeDescriptor; index < FirstVolumeDescriptor + MaxRecognitionSectors;
         ++index) {
        if (!source.read(index * CdSector, head, sizeof head))
            return false;
        const QByteArrayView id(reinterpret_cast<const char*>(head + 1), 5);
        if (id == "NSR02" || id == "NSR03")
            return true;
        if (std::none_of(std::begin(known), std::end(known), [&](const char* k) { return id == k; }))
            return false;
    }
    return false;
}

quint16 udfCrc(const uchar* data, quint32 length)
{
    quint16 crc = 0;
    for (quint32 i = 0; i < length; ++i) {
        crc ^= quint16(data[i]) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16(crc << 1 ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

// The identifier of the descriptor tag at the start of `bytes`, when its checksum, its CRC over
// the bytes that follow and the location it names for itself all hold.
std::optional<quint16> udfTag(const QByteArray& bytes, quint32 location)
{
    if (bytes.size() < 16)
        return std::nullopt;
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    uchar sum = 0;
    for (int i = 0; i < 16; ++i) {
        if (i != 4)
            sum = uchar(sum + data[i]);
    }
    if (sum != data[4] || le32(data + 12) != location)
        return std::nullopt;
    const quint32 crcLength = le16(data + 10);
    if (crcLength > quint32(bytes.size()) - 16 || udfCrc(data + 16, crcLength) != le16(data + 8))
        return std::nullopt;
    return le16(data);
}

struct PartitionMap
{
    enum Kind
    {
        Physical,
        Sparable,
        Metadata,
        Unsupported
    } kind = Unsupported;
    quint16 partitionNumber = 0;
    QByteArray body; // the map as recorded, for the fields of the sparable and metadata kinds
};

struct UdfVolume
{
    const ByteSource* source = nullptr;
    quint32 blockSize = 0;
    QByteArray logicalVolume;
    quint32 logicalVolumeSequence = 0;
    struct Partition
    {
        quint16 number = 0;
        quint32 start = 0;    // first block
        quint32 sequence = 0; // the descriptor with the highest sequence number prevails
    };
    QList<Partition> partitions;

    bool readBlock(quint64 block, QByteArray* out, quint32 count = 1) const
    {
        return source->read(block * blockSize, out, quint64(count) * blockSize);
    }

    std::optional<quint32> partitionStart(quint16 number) const
    {
        for (const Partition& p : partitions) {
            if (p.number == number)
                return p.start;
        }
        return std::nullopt;
    }

    // Reads one volume descriptor sequence; false when a descriptor in it is damaged or it
    // names no logical volume.
    bool readSequence(quint32 location, quint32 lengthBytes)
    {
        logicalVolume.clear();
        partitions.clear();
        const quint32 blocks = std::min(lengthBytes / blockSize, MaxSequenceBlocks);
        QByteArray block;
        for (quint32 i = 0; i < blocks; ++i) {
            if (!readBlock(quint64(location) + i, &block))
                return false;
            const std::optional<quint16> tag = udfTag(block, location + i);
            if (!tag)
                return false;
            const auto* data = reinterpret_cast<const uchar*>(block.constData());
            const quint32 sequence = le32(data + 16);
            if (*tag == TagTerminating)
                break;
            if (*tag == TagLogicalVolume && (logicalVolume.isEmpty() || sequence > logicalVolumeSequence)) {
                logicalVolume = block;
                logicalVolumeSequence = sequence;
            } else if (*tag == TagPartition && partitions.size() < qsizetype(MaxDescriptorsSeen)) {
                const quint16 number = le16(data + 22);
                const Partition partition{number, le32(data + 188), sequence};
                auto same = std::find_if(partitions.begin(), partitions.end(),
                                         [&](const Partition& p) { return p.number == number; });
                if (same == partitions.end())
                    partitions.append(partition);
                else if (sequence > same->sequence)
                    *same = partition;
            }
        }
        return !logicalVolume.isEmpty();
    }

    std::optional<PartitionMap> partitionMap(quint16 reference) const
    {
        const auto* lvd = reinterpret_cast<const uchar*>(logicalVolume.constData());
        const quint32 tableLength = le32(lvd + 264);
        const quint32 count = le32(lvd + 268);
        constexpr quint32 tableStart = 440;
        if (tableLength > blockSize - tableStart || reference >= count)
            return std::nullopt;
        quint32 at = tableStart;
        const quint32 end = tableStart + tableLength;
        for (quint32 index = 0; index <= reference; ++index) {
            if (at + 2 > end)
                return std::nullopt;
            const quint32 type = lvd[at];
            const quint32 length = lvd[at + 1];
            if (length < 6 || length > end - at)
                return std::nullopt;
            if (index == reference) {
                PartitionMap map;
                map.body = logicalVolume.mid(at, length);
                const auto* m = lvd + at;
                if (type == 1) {
                    map.kind = PartitionMap::Physical;
                    map.partitionNumber = le16(m + 4);
                } else if (type == 2 && length >= 64) {
                    const QByteArrayView id(reinterpret_cast<const char*>(m + 5), 23);
                    map.partitionNumber = le16(m + 38);
                    if (id.startsWith("*UDF Sparable Partition"))
                        map.kind = PartitionMap::Sparable;
                    else if (id.startsWith("*UDF Metadata Partition"))
                        map.kind = PartitionMap::Metadata;
                }
                return map;
            }
            at += length;
        }
        return std::nullopt;
    }

    // Where block `block` of a sparable partition lies: its packet may have been moved to a
    // spare area, which the sparing table tells.
    std::optional<quint64> sparedBlock(const PartitionMap& map, quint32 start, quint32 block) const
    {
        const auto* m = reinterpret_cast<const uchar*>(map.body.constData());
        const quint32 packet = le16(m + 40);
        const quint32 tables = m[42];
        const quint32 tableSize = le32(m + 44);
        if (packet == 0 || (packet & (packet - 1)) || tables == 0 || tables > 4 || tableSize < 56 ||
            tableSize > MaxSparingTableSize || quint32(map.body.size()) < 48 + 4 * tables)
            return std::nullopt;
        const quint32 tableBlocks = (tableSize + blockSize - 1) / blockSize;
        QByteArray table;
        // Every copy holds the same table; the first one that reads whole is taken.
        for (quint32 t = 0; t < tables; ++t) {
            const quint32 location = le32(m + 48 + 4 * t);
            if (!readBlock(location, &table, tableBlocks) || udfTag(table, location) != TagSparingTable ||
                !table.mid(17, 18).startsWith("*UDF Sparing Table"))
                continue;
            const auto* data = reinterpret_cast<const uchar*>(table.constData());
            const quint32 entries = le16(data + 48);
            if (56 + quint64(entries) * 8 > quint64(table.size()))
                continue;
            const quint32 packetStart = block & ~(packet - 1);
            for (quint32 e = 0; e < entries; ++e) {
                if (le32(data + 56 + 8 * e) == packetStart)
                    return quint64(le32(data + 56 + 8 * e + 4)) + (block - packetStart);
            }
            return quint64(start) + block;
        }
        return std::nullopt;
    }

    // Where block `block` of a metadata partition lies: the metadata file, a file entry in the
    // physical partition, lists the extents that make it up.
    std::optional<quint64> metadataBlock(const PartitionMap& map, quint32 start, quint32 block) const
    {
        const auto* m = reinterpret_cast<const uchar*>(map.body.constData());
        // The main metadata file first, then its mirror.
        for (const quint32 fileLocation : {le32(m + 40), le32(m + 44)}) {
            QByteArray entry;
            if (!readBlock(quint64(start) + fileLocation, &entry))
                continue;
            const std::optional<quint16> tag = udfTag(entry, fileLocation);
            quint32 lengthsAt = 0;
            if (tag == TagFileEntry)
                lengthsAt = 168;
            else if (tag == TagExtendedFileEntry)
                lengthsAt = 208;
            else
                continue;
            const auto* data = reinterpret_cast<const uchar*>(entry.constData());
            const quint64 extendedAttributes = le32(data + lengthsAt);
            const quint64 descriptorsLength = le32(data + lengthsAt + 4);
            const quint64 first = lengthsAt + 8 + extendedAttributes;
            if (first > blockSize || descriptorsLength > blockSize - first)
                continue;
            // Short (8 bytes) or long (16 bytes) allocation descriptors; the others do not occur
            // for this file.
            const quint32 flavour = le16(data + 16 + 18) & 7;
            const quint32 step = flavour == 0 ? 8 : flavour == 1 ? 16 : 0;
            if (step == 0)
                continue;
            quint64 remaining = block;
            for (quint64 at = first; at + step <= first + descriptorsLength; at += step) {
                const quint32 raw = le32(data + at);
                const quint32 length = raw & 0x3FFFFFFF;
                if (length == 0)
                    break;
                // Only recorded extents hold blocks; a continuation of the list is not followed.
                if (raw >> 30 != 0)
                    break;
                const quint64 extentBlocks = (quint64(length) + blockSize - 1) / blockSize;
                if (remaining < extentBlocks)
                    return quint64(start) + le32(data + at + 4) + remaining;
                remaining -= extentBlocks;
            }
        }
        return std::nullopt;
    }

    std::optional<quint32> fileSetSerial() const
    {
        const auto* lvd = reinterpret_cast<const uchar*>(logicalVolume.constData());
        if (le32(lvd + 212) != blockSize)
            return std::nullopt;
        // The logical volume contents use holds the long allocation descriptor of the File Set
        // Descriptor: its block within a partition named by its index in the partition maps.
        const quint32 block = le32(lvd + 248 + 4);
        const quint16 reference = le16(lvd + 248 + 8);
        const std::optional<PartitionMap> map = partitionMap(reference);
        if (!map)
            return std::nullopt;
        const std::optional<quint32> start = partitionStart(map->partitionNumber);
        if (!start)
            return std::nullopt;
        std::optional<quint64> at;
        switch (map->kind) {
        case PartitionMap::Physical:
            at = quint64(*start) + block;
            break;
        case PartitionMap::Sparable:
            at = sparedBlock(*map, *start, block);
            break;
        case PartitionMap::Metadata:
            at = metadataBlock(*map, *start, block);
            break;
        case PartitionMap::Unsupported:
            // A virtual partition's blocks are found through a table at the end of the last
            // session, which is beyond the few blocks read here.
            break;
        }
        QByteArray fileSet;
        if (!at || !readBlock(*at, &fileSet) || udfTag(fileSet, block) != TagFileSet)
            return std::nullopt;
        const auto lanes = laneSums(reinterpret_cast<const uchar*>(fileSet.constData()),
                                    std::min<quint64>(blockSize, FileSetDescriptorSize));
        return quint32(lanes[3]) << 24 | quint32(lanes[2]) << 16 | quint32(lanes[1]) << 8 | lanes[0];
    }
};

std::optional<quint32> udfSerial(const ByteSource& source)
{
    // Optical discs have 2048-byte blocks; disks formatted as UDF have their sector size.
    for (const quint32 blockSize : {2048u, 512u, 1024u}) {
        UdfVolume volume;
        volume.source = &source;
        volume.blockSize = blockSize;
        QByteArray anchor;
        if (!volume.readBlock(UdfAnchorBlock, &anchor) || udfTag(anchor, UdfAnchorBlock) != TagAnchor)
            continue;
        const auto* data = reinterpret_cast<const uchar*>(anchor.constData());
        // The main sequence, then the reserve copy when the main one is damaged.
        for (const int extent : {16, 24}) {
            if (volume.readSequence(le32(data + extent + 4), le32(data + extent)))
                return volume.fileSetSerial();
        }
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<quint32> readSerial(const ByteSource& source, Format format)
{
    switch (format) {
    case Format::Fat:
        return fatSerial(source);
    case Format::ExFat:
        return exFatSerial(source);
    case Format::Ntfs:
        return ntfsSerial(source);
    case Format::Optical:
        // Windows mounts a bridge disc as UDF, so its ISO 9660 descriptors are not used then.
        return namesUdf(source) ? udfSerial(source) : isoSerial(source);
    }
    return std::nullopt;
}

} // namespace

std::optional<VolumeSerialReader::Format> VolumeSerialReader::formatOf(const QString& blkidType)
{
    if (blkidType == QLatin1String("vfat"))
        return Format::Fat;
    if (blkidType == QLatin1String("exfat"))
        return Format::ExFat;
    if (blkidType == QLatin1String("ntfs"))
        return Format::Ntfs;
    if (blkidType == QLatin1String("iso9660") || blkidType == QLatin1String("udf"))
        return Format::Optical;
    return std::nullopt;
}

std::optional<quint32> VolumeSerialReader::readFile(const QString& deviceOrFile, Format format)
{
    // Block devices and image files only: opening a FIFO for reading would wait for a writer.
    const QByteArray path = QFile::encodeName(deviceOrFile);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    struct stat status;
    if (::fstat(fd, &status) != 0 || !(S_ISREG(status.st_mode) || S_ISBLK(status.st_mode)))
        return std::nullopt;
    // A block device tells its size through lseek, not through stat.
    const off_t end = ::lseek(fd, 0, SEEK_END);
    if (end < 0)
        return std::nullopt;
    const ByteSource source = ByteSource::fromDescriptor(fd, quint64(end));
    return readSerial(source, format);
}

std::optional<quint32> VolumeSerialReader::readBuffer(QByteArrayView image, Format format)
{
    const ByteSource source = ByteSource::fromBuffer(image);
    return readSerial(source, format);
}

std::optional<quint32> VolumeSerialReader::fromUuid(const QString& uuid)
{
    static const QRegularExpression fat(QStringLiteral("^([0-9A-Fa-f]{4})-([0-9A-Fa-f]{4})$"));
    static const QRegularExpression ntfs(QStringLiteral("^[0-9A-F]{16}$"));
    bool ok = false;
    if (const QRegularExpressionMatch match = fat.match(uuid); match.hasMatch()) {
        const quint32 serial = (match.captured(1) + match.captured(2)).toUInt(&ok, 16);
        return ok ? std::optional<quint32>(serial) : std::nullopt;
    }
    if (ntfs.match(uuid).hasMatch()) {
        const quint32 serial = uuid.right(8).toUInt(&ok, 16);
        return ok ? std::optional<quint32>(serial) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace vdPlatform
