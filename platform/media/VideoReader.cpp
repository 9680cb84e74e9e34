// Video details with libavformat: the container's header, probed within small bounds, and one
// decoded frame for the preview.
#include "platform/media/MediaReaders.h"
#include "platform/media/PhotoPreview.h"
#include "platform/media/ReaderText.h"

#include <QDate>
#include <QFile>
#include <QImage>
#include <QTime>
#include <QTransform>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libswscale/swscale.h>
}

namespace vdPlatform::media {

namespace {

using Clock = std::chrono::steady_clock;

// Wall time for reading the header and for making the preview. The parent kills the process on a
// longer wait; these make a slow file fail with a word instead, with what was read kept.
constexpr auto DetailsTime = std::chrono::seconds(4);
constexpr auto PreviewTime = std::chrono::seconds(4);
// What a preview may read and decode before it gives up: enough for a keyframe behind a few
// packets of other streams and a decoder's delay, never a whole file.
constexpr int MaxPacketsRead = 2000;
constexpr int MaxVideoPackets = 300;

// libavformat's containers for a single picture or for text shown as video: files that are
// neither, whatever their probe says.
bool isPictureOrTextFormat(const char* name)
{
    const size_t length = std::strlen(name);
    if (length > 5 && std::strcmp(name + length - 5, "_pipe") == 0)
        return true;
    for (const char* other : {"image2", "tty", "bin", "adf", "idf", "xbin"}) {
        if (std::strcmp(name, other) == 0)
            return true;
    }
    return false;
}

QString metadataText(const AVDictionary* metadata, const char* key)
{
    const AVDictionaryEntry* entry = av_dict_get(metadata, key, nullptr, 0);
    return entry ? keptText(QString::fromUtf8(entry->value)) : QString();
}

QChar charAt(const QString& text, qsizetype at)
{
    return at < text.size() ? text.at(at) : QChar();
}

bool digitsAt(const QString& text, qsizetype at, qsizetype count)
{
    if (at + count > text.size())
        return false;
    for (qsizetype i = at; i < at + count; ++i) {
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
            return false;
    }
    return true;
}

// "2019-07-04T12:30:05.000000Z", "2019-07-04 12:30:05" or with "+02:00": the date and time to the
// second, with the zone only when the text names one. Anything else is no date.
QString isoDateTime(const QString& text)
{
    if (!digitsAt(text, 0, 4) || charAt(text, 4) != '-' || !digitsAt(text, 5, 2) || charAt(text, 7) != '-' ||
        !digitsAt(text, 8, 2) || (charAt(text, 10) != 'T' && charAt(text, 10) != ' ') ||
        !digitsAt(text, 11, 2) || charAt(text, 13) != ':' || !digitsAt(text, 14, 2) ||
        charAt(text, 16) != ':' || !digitsAt(text, 17, 2))
        return QString();
    const QDate date(text.mid(0, 4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
    const QTime time(text.mid(11, 2).toInt(), text.mid(14, 2).toInt(), text.mid(17, 2).toInt());
    if (!date.isValid() || !time.isValid())
        return QString();
    QString result = text.left(10) + 'T' + text.mid(11, 8);
    qsizetype at = 19;
    if (charAt(text, at) == '.' || charAt(text, at) == ',') {
        ++at;
        while (digitsAt(text, at, 1))
            ++at;
    }
    const QString zone = text.mid(at);
    if (zone == "Z" || zone == "z")
        return result + 'Z';
    if (zone.size() == 6 && (zone.at(0) == '+' || zone.at(0) == '-') && digitsAt(zone, 1, 2) &&
        zone.at(3) == ':' && digitsAt(zone, 4, 2) && zone.mid(1, 2).toInt() <= 14 &&
        zone.mid(4, 2).toInt() < 60)
        return result + zone;
    if (zone.size() == 5 && (zone.at(0) == '+' || zone.at(0) == '-') && digitsAt(zone, 1, 4) &&
        zone.mid(1, 2).toInt() <= 14 && zone.mid(3, 2).toInt() < 60)
        return result + zone.left(3) + ':' + zone.mid(3, 2);
    return result;
}

qint64 toMilliseconds(int64_t value, AVRational base)
{
    if (value == AV_NOPTS_VALUE || value <= 0 || base.num <= 0 || base.den <= 0)
        return 0;
    const int64_t ms = av_rescale_q(value, base, AVRational{1, 1000});
    return ms > 0 ? ms : 0;
}

double rate(AVRational r)
{
    if (r.num <= 0 || r.den <= 0)
        return 0;
    const double value = av_q2d(r);
    return std::isfinite(value) && value < 1e6 ? value : 0;
}

// The turn a player gives the picture, clockwise in degrees (0, 90, 180 or 270).
int displayTurn(const AVStream* stream)
{
    size_t size = 0;
    const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!matrix || size < 9 * sizeof(int32_t))
        return 0;
    int32_t values[9];
    std::memcpy(values, matrix, sizeof values);
    const double angle = av_display_rotation_get(values);
    if (!std::isfinite(angle))
        return 0;
    const int turn = int(std::lround(-angle / 90.0)) * 90;
    return ((turn % 360) + 360) % 360;
}

struct Deadline
{
    Clock::time_point until;
    QByteArray url; // the one name the reader may open
    int (*openDefault)(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) = nullptr;
};

int interrupted(void* opaque)
{
    return Clock::now() > static_cast<const Deadline*>(opaque)->until ? 1 : 0;
}

// Playlists and some containers name further files or addresses; the reader reads the file it
// was given and nothing else.
int openOnlyTheFile(AVFormatContext* context, AVIOContext** pb, const char* url, int flags,
                    AVDictionary** options)
{
    const auto* deadline = static_cast<const Deadline*>(context->opaque);
    if (!deadline || !deadline->openDefault || deadline->url != url)
        return AVERROR(EPERM);
    return deadline->openDefault(context, pb, url, flags, options);
}

struct FormatCloser
{
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecCloser
{
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct PacketFree
{
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameFree
{
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct ScaleFree
{
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};

// The stream of `type` a player plays: the default one, else the first; a cover picture is not a
// video stream.
int mainStream(const AVFormatContext* context, AVMediaType type)
{
    int first = -1;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* stream = context->streams[i];
        if (stream->codecpar->codec_type != type || (stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        if (stream->disposition & AV_DISPOSITION_DEFAULT)
            return int(i);
        if (first < 0)
            first = int(i);
    }
    return first;
}

QString codecName(const AVStream* stream)
{
    if (stream->codecpar->codec_id == AV_CODEC_ID_NONE)
        return QString();
    return keptText(QString::fromUtf8(avcodec_get_name(stream->codecpar->codec_id)));
}

// Whether the header alone left out what the details need, so that packets must be probed.
bool needsProbing(const AVFormatContext* context)
{
    if (context->nb_streams == 0 || (context->ctx_flags & AVFMTCTX_NOHEADER))
        return true;
    const int video = mainStream(context, AVMEDIA_TYPE_VIDEO);
    if (video < 0)
        return false; // probing would not turn sound into video
    const AVStream* stream = context->streams[video];
    return stream->codecpar->codec_id == AV_CODEC_ID_NONE || stream->codecpar->width <= 0 ||
           stream->codecpar->height <= 0 ||
           (rate(stream->avg_frame_rate) == 0 && rate(stream->r_frame_rate) == 0);
}

// The first frame decoded from the keyframe before `at` (in the stream's time base).
std::unique_ptr<AVFrame, FrameFree> decodeFrameNear(AVFormatContext* context, int streamIndex, int64_t at,
                                                    const MediaLimits& limits)
{
    AVStream* stream = context->streams[streamIndex];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return nullptr;
    std::unique_ptr<AVCodecContext, CodecCloser> decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0)
        return nullptr;
    decoder->thread_count = 1;
    decoder->max_pixels = limits.largestPicture;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return nullptr;
    // A file that cannot seek still gives its first frame.
    if (at > 0)
        av_seek_frame(context, streamIndex, at, AVSEEK_FLAG_BACKWARD);

    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    if (!packet || !frame)
        return nullptr;
    int videoPackets = 0;
    bool draining = false;
    for (int read = 0; read < MaxPacketsRead && videoPackets < MaxVideoPackets;) {
        if (!draining) {
            const int status = av_read_frame(context, packet.get());
            ++read;
            if (status < 0) {
                // At the end the decoder still holds the frames it delayed.
                draining = true;
                avcodec_send_packet(decoder.get(), nullptr);
            } else if (packet->stream_index != streamIndex) {
                av_packet_unref(packet.get());
                continue;
            } else {
                ++videoPackets;
                const int sent = avcodec_send_packet(decoder.get(), packet.get());
                av_packet_unref(packet.get());
                if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA)
                    return nullptr;
            }
        }
        const int received = avcodec_receive_frame(decoder.get(), frame.get());
        if (received == 0) {
            if (frame->width > 0 && frame->height > 0 &&
                qint64(frame->width) * frame->height <= limits.largestPicture)
                return frame;
            return nullptr;
        }
        if (received != AVERROR(EAGAIN))
            return nullptr;
        if (draining)
            return nullptr;
    }
    return nullptr;
}

// A JPEG of one frame near a tenth of the way in, its longest side at most the preview size, turned
// as a player shows it.
QByteArray makePreview(AVFormatContext* context, int streamIndex, qint64 durationMs,
                       const MediaLimits& limits)
{
    AVStream* stream = context->streams[streamIndex];
    const AVCodecParameters* par = stream->codecpar;
    if (par->width <= 0 || par->height <= 0 || qint64(par->width) * par->height > limits.largestPicture ||
        limits.previewSide <= 0)
        return QByteArray();
    int64_t at = 0;
    if (durationMs > 0 && stream->time_base.num > 0 && stream->time_base.den > 0) {
        at = av_rescale_q(durationMs / 10, AVRational{1, 1000}, stream->time_base);
        if (stream->start_time != AV_NOPTS_VALUE && stream->start_time > 0 &&
            at < INT64_MAX - stream->start_time)
            at += stream->start_time;
    }
    const std::unique_ptr<AVFrame, FrameFree> frame = decodeFrameNear(context, streamIndex, at, limits);
    if (!frame)
        return QByteArray();

    // Pixels that are not square are shown wider or narrower than they are stored.
    double shownWidth = frame->width;
    AVRational aspect = frame->sample_aspect_ratio;
    if (aspect.num <= 0 || aspect.den <= 0)
        aspect = par->sample_aspect_ratio;
    if (aspect.num > 0 && aspect.den > 0) {
        const double ratio = av_q2d(aspect);
        if (ratio >= 0.1 && ratio <= 10)
            shownWidth *= ratio;
    }
    const double longest = std::max(shownWidth, double(frame->height));
    const double scale = longest > limits.previewSide ? limits.previewSide / longest : 1.0;
    const int width = std::clamp(int(std::lround(shownWidth * scale)), 1, limits.previewSide);
    const int height = std::clamp(int(std::lround(frame->height * scale)), 1, limits.previewSide);

    const std::unique_ptr<SwsContext, ScaleFree> scaler(
        sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), width, height,
                       AV_PIX_FMT_RGB24, SWS_AREA, nullptr, nullptr, nullptr));
    if (!scaler)
        return QByteArray();
    // swscale's vector code may write a little past a row; rows padded to 64 bytes and a spare row
    // keep that inside the buffer.
    const int stride = (width * 3 + 63) & ~63;
    std::vector<uint8_t> pixels(size_t(stride) * size_t(height + 1));
    uint8_t* target[4] = {pixels.data(), nullptr, nullptr, nullptr};
    const int targetStride[4] = {stride, 0, 0, 0};
    if (sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, target, targetStride) !=
        height)
        return QByteArray();
    QImage image = QImage(pixels.data(), width, height, stride, QImage::Format_RGB888).copy();
    if (image.isNull())
        return QByteArray();
    const int turn = displayTurn(stream);
    if (turn != 0)
        image = image.transformed(QTransform().rotate(turn));
    return previewJpeg(image);
}

} // namespace

bool readVideo(const QString& path, const MediaLimits& limits, MediaDetails* out)
{
    out->kind = MediaDetails::Kind::Video;
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });

    Deadline deadline;
    deadline.until = Clock::now() + DetailsTime;
    deadline.url = "file:" + QFile::encodeName(path);

    AVFormatContext* opening = avformat_alloc_context();
    if (!opening) {
        out->problem = QStringLiteral("out of memory");
        return false;
    }
    opening->interrupt_callback.callback = interrupted;
    opening->interrupt_callback.opaque = &deadline;
    opening->opaque = &deadline;
    deadline.openDefault = opening->io_open;
    opening->io_open = openOnlyTheFile;
    AVDictionary* options = nullptr;
    // Bounds on what a probe reads and decodes, so that a hostile header cannot make it read on.
    av_dict_set(&options, "probesize", "5000000", 0);
    av_dict_set(&options, "analyzeduration", "5000000", 0);
    av_dict_set(&options, "fpsprobesize", "10", 0);
    av_dict_set(&options, "max_streams", "100", 0);
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // On failure avformat_open_input frees the context itself.
    const int opened = avformat_open_input(&opening, deadline.url.constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) {
        out->problem =
            opened == AVERROR_EXIT ? QStringLiteral("took too long") : QStringLiteral("not a video");
        return false;
    }
    const std::unique_ptr<AVFormatContext, FormatCloser> context(opening);
    if (isPictureOrTextFormat(context->iformat->name)) {
        out->problem = QStringLiteral("not a video");
        return false;
    }
    if (needsProbing(context.get())) {
        const int probed = avformat_find_stream_info(context.get(), nullptr);
        if (probed < 0 && Clock::now() > deadline.until) {
            out->problem = QStringLiteral("took too long");
            return false;
        }
    }

    const int video = mainStream(context.get(), AVMEDIA_TYPE_VIDEO);
    if (video < 0) {
        out->problem = QStringLiteral("no video stream");
        return false;
    }
    const AVStream* stream = context->streams[video];
    if (stream->codecpar->width > 0 && stream->codecpar->height > 0) {
        out->width = stream->codecpar->width;
        out->height = stream->codecpar->height;
        if (displayTurn(stream) % 180 == 90)
            std::swap(out->width, out->height);
    }
    out->frameRate = rate(stream->avg_frame_rate);
    if (out->frameRate == 0)
        out->frameRate = rate(stream->r_frame_rate);
    out->videoCodec = codecName(stream);
    const int audio = mainStream(context.get(), AVMEDIA_TYPE_AUDIO);
    if (audio >= 0)
        out->audioCodec = codecName(context->streams[audio]);

    out->durationMs = toMilliseconds(context->duration, AVRational{1, AV_TIME_BASE});
    if (out->durationMs == 0) {
        for (unsigned i = 0; i < context->nb_streams; ++i)
            out->durationMs = std::max(out->durationMs, toMilliseconds(context->streams[i]->duration,
                                                                       context->streams[i]->time_base));
    }
    if (context->bit_rate > 0) {
        out->bitRate = int(std::min<int64_t>(context->bit_rate / 1000, INT32_MAX));
    } else if (out->durationMs > 0 && context->pb) {
        // Without a probe the container's rate is often unset; bits per millisecond is kbit/s.
        const int64_t size = avio_size(context->pb);
        if (size > 0 && size < INT64_MAX / 8)
            out->bitRate = int(std::min<int64_t>(size * 8 / out->durationMs, INT32_MAX));
    }
    out->title = metadataText(context->metadata, "title");
    out->created = isoDateTime(metadataText(context->metadata, "creation_time"));
    if (out->created.isEmpty())
        out->created = isoDateTime(metadataText(context->streams[video]->metadata, "creation_time"));

    if (limits.previews) {
        deadline.until = Clock::now() + PreviewTime;
        out->preview = makePreview(context.get(), video, out->durationMs, limits);
    }
    return true;
}

} // namespace vdPlatform::media
