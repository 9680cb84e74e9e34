// Feeds arbitrary bytes to the readers of the search index file: as a whole file, as the texts of
// one content file and as its links. Whatever decodes must search without harm and encode to
// bytes that decode to the same encoding again.
//
// With VERDALO_FUZZ_SPLIT set to a folder, each whole file given is also written there as seeds
// for the inner readers (its unpacked texts and links), which mutations of a whole file, guarded
// by checksums, seldom reach.

#include "engine/SearchIndex.h"
#include "engine/SearchIndexFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace vdEngine;

namespace {

void writeSeed(char picker, const std::string& raw, const std::string& name)
{
    const char* folder = std::getenv("VERDALO_FUZZ_SPLIT");
    if (!folder)
        return;
    const std::string path = std::string(folder) + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    const bool written =
        std::fwrite(&picker, 1, 1, file) == 1 && std::fwrite(raw.data(), 1, raw.size(), file) == raw.size();
    if (std::fclose(file) != 0 || !written)
        std::abort();
}

void useTexts(const std::string& raw)
{
    const std::shared_ptr<const DiskTexts> texts = DiskTexts::decode(raw, FileStamp{1, 1, 1});
    if (!texts)
        return;
    for (const char* text : {"a", "Z", "\xc3\xa9t\xc3\xa9"}) {
        const IndexQuery query(QString::fromUtf8(text), false, true, true);
        texts->find(query);
    }
    const std::string again = texts->encode();
    const std::shared_ptr<const DiskTexts> back = DiskTexts::decode(again, FileStamp{1, 1, 1});
    if (!back || back->encode() != again)
        std::abort();
}

void useLinks(const char* data, size_t size)
{
    vdBase::ContentCheck check;
    if (!IndexFile::decodeCheck(data, size, &check))
        return;
    const std::string again = IndexFile::encodeCheck(check);
    vdBase::ContentCheck back;
    if (!IndexFile::decodeCheck(again.data(), again.size(), &back) || IndexFile::encodeCheck(back) != again)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the reader; the packed parts of a whole file carry checksums, so the
    // inner readers are also fed directly.
    const char* bytes = reinterpret_cast<const char*>(data) + 1;
    const size_t length = size - 1;
    switch (data[0] % 3) {
    case 0: {
        std::vector<IndexSection> sections;
        if (!IndexFile::parse(bytes, length, &sections))
            return 0;
        int part = 0;
        for (const IndexSection& section : sections) {
            std::string raw;
            if (IndexFile::unpack(section.texts, &raw)) {
                writeSeed(1, raw, "texts-" + std::to_string(part));
                useTexts(raw);
            }
            if (IndexFile::unpack(section.links, &raw)) {
                writeSeed(2, raw, "links-" + std::to_string(part));
                useLinks(raw.data(), raw.size());
            }
            ++part;
            if (IndexFile::unpack(section.trigrams, &raw))
                IndexFile::holdsAll(raw, {0x414141, 0x424242});
        }
        break;
    }
    case 1:
        useTexts(std::string(bytes, length));
        break;
    default:
        useLinks(bytes, length);
        break;
    }
    return 0;
}
