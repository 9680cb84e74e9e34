#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace vdPlatform {

// Reads the 32-bit volume serial number that Windows reports for a volume, so that a disc
// catalogued on either system is known by the same serial on the other:
// - FAT12 and FAT16: the number at byte 0x27 of the boot sector; FAT32 (told by a zero 16-bit
//   FAT size, as Windows tells it): at 0x43; exFAT: at 0x64.
// - NTFS: the low half of the 64-bit number at byte 0x48 of the boot sector.
// - ISO 9660: the volume descriptor of the highest type among those in sectors 16 to 19 before
//   the set terminator (the first of them on a tie, so Joliet's wins over the primary one), its
//   2048 bytes summed in four byte lanes, lane 0 in the high byte.
// - UDF, also a disc that carries ISO 9660 beside it: the 512 bytes of the File Set Descriptor
//   summed the same way, lane 0 in the low byte. The descriptor is found from the anchor at
//   block 256 (blocks of 512, 1024 or 2048 bytes) through the logical volume descriptor and a
//   physical, sparable or metadata partition.
//
// Volumes come from discs and sticks nobody vouches for. Only the boot sector, or the few
// descriptors named above, are read; every offset is checked against the size of the image
// before it is used, descriptor tags are checked (identifier, checksum, CRC, own location) and
// every walk has a fixed bound. Anything short or malformed gives no serial rather than a
// wrong one.
//
// Threads: all functions are static and reentrant, with no state outside their arguments.
class VolumeSerialReader
{
public:
    enum class Format
    {
        Fat,
        ExFat,
        Ntfs,
        Optical, // UDF when the volume recognition sequence names it, else ISO 9660
    };

    // The format that has a Windows serial, for libblkid's TYPE name ("vfat", "exfat", "ntfs",
    // "iso9660", "udf"); nothing for file systems Windows does not read.
    static std::optional<Format> formatOf(const QString& blkidType);
    // Opens the device or image file without blocking, reads with positioned reads and closes it.
    static std::optional<quint32> readFile(const QString& deviceOrFile, Format format);
    // Reads from a volume image in memory.
    static std::optional<quint32> readBuffer(QByteArrayView image, Format format);
    // The serial that a UUID in libblkid's form carries: FAT and exFAT write it as XXXX-XXXX,
    // NTFS as 16 upper-case hexadecimal digits of which the serial is the last 8. UDF's UUIDs
    // are lower-case and carry none.
    static std::optional<quint32> fromUuid(const QString& uuid);
};

} // namespace vdPlatform
