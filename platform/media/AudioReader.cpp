// The audio reader: TagLib, finding the format from the file's content (the path the caller gives
// has no extension), opened read-only, with the audio properties read from the headers only.
#include "platform/media/MediaReaders.h"
#include "platform/media/PhotoPreview.h"
#include "platform/media/ReaderText.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <taglib/attachedpictureframe.h>
#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/tag.h>
#include <taglib/tfilestream.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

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

// The front cover among FLAC-style pictures (FLAC files, Vorbis and Opus comments), else the first.
TagLib::ByteVector coverOf(const TagLib::List<TagLib::FLAC::Picture*>& pictures)
{
    for (const TagLib::FLAC::Picture* picture : pictures) {
        if (picture->type() == TagLib::FLAC::Picture::FrontCover)
            return picture->data();
    }
    return pictures.isEmpty() ? TagLib::ByteVector() : pictures.front()->data();
}

TagLib::ByteVector coverOf(const TagLib::ID3v2::Tag* tag)
{
    if (!tag)
        return {};
    const TagLib::ID3v2::FrameList frames = tag->frameListMap()["APIC"];
    TagLib::ByteVector first;
    for (const TagLib::ID3v2::Frame* frame : frames) {
        const auto* picture = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*>(frame);
        if (!picture)
            continue;
        if (picture->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover)
            return picture->picture();
        if (first.isEmpty())
            first = picture->picture();
    }
    return first;
}

// The cover picture the file carries, as stored (JPEG or PNG); empty when it has none.
TagLib::ByteVector coverArt(TagLib::File* file)
{
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file))
        return coverOf(mpeg->ID3v2Tag(false));
    if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file))
        return wav->hasID3v2Tag() ? coverOf(wav->ID3v2Tag()) : TagLib::ByteVector();
    if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file)) {
        const TagLib::ByteVector own = coverOf(flac->pictureList());
        if (!own.isEmpty() || !flac->hasXiphComment())
            return own;
        return coverOf(flac->xiphComment()->pictureList());
    }
    if (auto* vorbis = dynamic_cast<TagLib::Ogg::Vorbis::File*>(file))
        return vorbis->tag() ? coverOf(vorbis->tag()->pictureList()) : TagLib::ByteVector();
    if (auto* opus = dynamic_cast<TagLib::Ogg::Opus::File*>(file))
        return opus->tag() ? coverOf(opus->tag()->pictureList()) : TagLib::ByteVector();
    if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file)) {
        if (!mp4->tag() || !mp4->tag()->contains("covr"))
            return {};
        const TagLib::MP4::CoverArtList covers = mp4->tag()->item("covr").toCoverArtList();
        return covers.isEmpty() ? TagLib::ByteVector() : covers.front().data();
    }
    return {};
}

// The cover as a preview, with the same size and pixel limits as a photo's.
QByteArray coverPreview(TagLib::File* file, const MediaLimits& limits)
{
    const TagLib::ByteVector cover = coverArt(file);
    if (cover.isEmpty())
        return {};
    QByteArray bytes(cover.data(), qsizetype(cover.size()));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    return previewJpeg(readScaledImage(reader, std::max(1, limits.previewSide), limits.largestPicture));
}

} // namespace

bool readAudio(const QString& path, const MediaLimits& limits, MediaDetails* out)
{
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
    if (limits.previews)
        out->preview = coverPreview(ref.file(), limits);
    return true;
}

} // namespace vdPlatform::media
