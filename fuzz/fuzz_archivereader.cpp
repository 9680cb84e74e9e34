// Feeds arbitrary bytes to the archive reader as an archive in memory, and checks what it lists:
// a tree whose every entry names an earlier holder, and names that are never paths.

#include "platform/ArchiveReader.h"

#include <cstdint>
#include <cstdlib>

using vdPlatform::ArchiveEntry;
using vdPlatform::ArchiveListing;
using vdPlatform::ArchiveReader;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::atomic_bool cancel{false};
    ArchiveReader::Limits limits;
    // Small caps keep every input quick, and reach the caps' own paths.
    limits.entries = 20000;
    limits.largestNested = 1 << 20;
    ArchiveReader reader(cancel, limits);
    const ArchiveListing listing = reader.readMemory(reinterpret_cast<const char*>(data), size);
    if (listing.entries.size() > size_t(limits.entries))
        std::abort();
    for (size_t i = 0; i < listing.entries.size(); ++i) {
        const ArchiveEntry& entry = listing.entries[i];
        if (entry.parent < -1 || entry.parent >= int(i))
            std::abort();
        if (entry.name.isEmpty() || entry.name.contains(QLatin1Char('/')) || entry.name == QLatin1String("."))
            std::abort();
        if (entry.parent >= 0) {
            const ArchiveEntry& holder = listing.entries[size_t(entry.parent)];
            // Only folders and the files looked into as archives hold entries.
            if (holder.kind != ArchiveEntry::Kind::Folder && holder.nestedStatus < 0)
                std::abort();
        }
        if (entry.size < 0)
            std::abort();
    }
    return 0;
}
