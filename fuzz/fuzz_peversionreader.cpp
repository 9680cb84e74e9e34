// Feeds arbitrary bytes to the PE version reader as a file image and, separately, as a version
// block, and checks that the memory and device routes agree.

#include "platform/PeVersionReader.h"

#include <QBuffer>
#include <cstdint>
#include <cstdlib>

using vdPlatform::PeTranslation;
using vdPlatform::PeVersionInfo;
using vdPlatform::PeVersionReader;

namespace {

const char16_t* const Keys[] = {u"FileDescription", u"ProductName", u"FileVersion", u"fileversion"};

// The lookups the scanner makes, plus one for a table that need not be listed. Only the first
// pairs are looked up: a block may list 16,000, and each lookup takes the same path.
void query(const PeVersionInfo& info)
{
    QList<PeTranslation> pairs =
        info.translations().first(std::min<qsizetype>(info.translations().size(), 64));
    pairs.append({0x0409, 0x04b0});
    for (const PeTranslation& translation : pairs) {
        for (const char16_t* key : Keys) {
            const std::optional<QString> value = info.stringValue(translation, QStringView(key));
            if (value && value->contains(QChar(0)))
                std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));

    const PeVersionInfo fromMemory = PeVersionReader::readBuffer(bytes);
    query(fromMemory);

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    if (PeVersionReader::readDevice(buffer).block() != fromMemory.block())
        std::abort();

    // The version tree walk on its own, without having to get through the PE headers first. The
    // copy keeps the block in its own allocation, so that a read past it is caught.
    query(PeVersionInfo(QByteArray(bytes.constData(), bytes.size())));
    return 0;
}
