// The audio reader: TagLib, finding the format from the file's content (the path the caller gives
// has no extension), opened read-only, with the audio properties read from the headers only.
#include "platform/media/MediaReaders.h"
#include "platform/media/ReaderText.h"

#include <QFile>
#include <QFileInfo>

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/id3v1tag.h>
#include <taglib/infotag.h>
#include <taglib/tag.h>
#include <taglib/tfilestream.h>
#include <taglib/wavfile.h>

#include <mutex>

namespace vdPlatform::media {

namespace {

// Fields that name no encoding (RIFF INFO chunks, ID3v1): TagLib reads them as Latin-1, but today's
// writers put UTF-8 there, so valid UTF-8 is taken as such. They end at their first NUL.
TagLib::String untypedText(const TagLib::ByteVector& data)
{
    const int end = data.find('\0');
    const TagLib::ByteVector bytes = end < 0 ? data : data.mid(0, uint(end));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    utf8.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    return TagLib::String(bytes, utf8.hasError() ? TagLib::String::Latin1 : TagLib::String::UTF8)
        .stripWhiteSpace();
}

class InfoText : public TagLib::RIFF::Info::StringHandler
{
public:
    TagLib::String parse(const TagLib::ByteVector& data) const override { return untypedText(data); }
};

class Id3v1Text : public TagLib::ID3v1::StringHandler
{
public:
    TagLib::String parse(const TagLib::ByteVector& data) const override { return untypedText(data); }
};

void setUpTagLib()
{
    static std::once_flag once;
    std::call_once(once, [] {
        static const InfoText infoText;
        static const Id3v1Text id3v1Text;
        TagLib::RIFF::Info::Tag::setStringHandler(&infoText);
        TagLib::ID3v1::Tag::setStringHandler(&id3v1Text);
    });
}

QString tagText(const TagLib::String& text)
{
    return keptText(QString::fromUtf8(text.toCString(true)));
}

// The tag to read: the file's own choice, but for a WAV file, whose own choice is its ID3v2 tag
// even when only its RIFF INFO list is there, the first of the two that has something.
const TagLib::Tag* chosenTag(const TagLib::FileRef& ref)
{
    if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(ref.file())) {
        if (wav->hasID3v2Tag() && !wav->ID3v2Tag()->isEmpty())
            return wav->ID3v2Tag();
        if (wav->hasInfoTag())
            return wav->InfoTag();
    }
    return ref.tag();
}

} // namespace

bool readAudio(const QString& path, const MediaLimits& limits, MediaDetails* out)
{
    Q_UNUSED(limits); // no previews for audio
    out->kind = MediaDetails::Kind::Audio;
    setUpTagLib();
    // Read-only: TagLib's own open would take the file for writing when it may.
    TagLib::FileStream stream(QFile::encodeName(path).constData(), true);
    if (!stream.isOpen()) {
        out->problem = QStringLiteral("cannot open");
        return false;
    }
    if (stream.length() == 0) {
        out->problem = QStringLiteral("empty file");
        return false;
    }
    // Average reads the headers (and an MP3's first frame), never the whole stream.
    const TagLib::FileRef ref(&stream, true, TagLib::AudioProperties::Average);
    if (ref.isNull()) {
        out->problem = QStringLiteral("not an audio file");
        return false;
    }
    if (const TagLib::Tag* tag = chosenTag(ref)) {
        out->artist = tagText(tag->artist());
        out->album = tagText(tag->album());
        out->title = tagText(tag->title());
        out->genre = tagText(tag->genre());
        const unsigned track = tag->track();
        out->track = track < 1000000 ? int(track) : 0;
        const unsigned year = tag->year();
        out->year = year <= 9999 ? int(year) : 0;
    }
    const TagLib::AudioProperties* properties = ref.audioProperties();
    if (!properties || properties->sampleRate() <= 0) {
        out->problem = QStringLiteral("damaged");
        return false;
    }
    out->durationMs = std::max(0, properties->lengthInMilliseconds());
    out->bitRate = std::max(0, properties->bitrate());
    out->sampleRate = properties->sampleRate();
    return true;
}

} // namespace vdPlatform::media
