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

const char16_t* const Keys[] = {u"FileDescription", u"ProductName", u"FileVersion", u"Comments"};

// Everything the scanner would ask, folded into one comparable list.
QStringList answers(const PeVersionInfo& info)
{
    QStringList all;
    for (const PeTranslation& translation : info.translations()) {
        all.append(QString::number(translation.language) + u':' + QString::number(translation.codePage));
        for (const char16_t* key : Keys) {
            const std::optional<QString> value = info.stringValue(translation, QStringView(key));
            all.append(value ? u'=' + *value : QStringLiteral("-"));
        }
    }
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));

    const PeVersionInfo fromMemory = PeVersionReader::readBuffer(bytes);
    const QStringList memoryAnswers = answers(fromMemory);

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    if (answers(PeVersionReader::readDevice(buffer)) != memoryAnswers)
        std::abort();

    // The version tree walk on its own, without having to get through the PE headers first. The
    // copy keeps the block in its own allocation, so that a read past it is caught.
    answers(PeVersionInfo(QByteArray(bytes.constData(), bytes.size())));
    return 0;
}
