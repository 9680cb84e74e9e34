#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <string>

namespace vdPlatform {

// What a look into a photo, audio, video or PDF file found: its header details and, when asked
// for, a small preview. Texts are as the file gives them, trimmed; a number that is unknown is 0
// (or `hasGps` false), a text that is unknown is empty.
struct MediaDetails
{
    // Content files keep these numbers: never renumber them.
    enum class Kind : quint8
    {
        None = 0,
        Photo = 1,
        Audio = 2,
        Video = 3,
        Pdf = 4,
    };

    Kind kind = Kind::None;
    // Set when the file could not be read as its kind; the reason, in the reader's words, without
    // the "details unreadable: " the window puts before it. What was read before the fault stays.
    QString problem;

    // Shared by several kinds.
    QString title;   // audio, PDF
    QString created; // photo: date taken; video, PDF: creation time. ISO 8601 text as stored in
                     // the file: "2019-07-04T12:30:05", with "+02:00" or "Z" only when it says so
    int width = 0;   // photo, video: pixels, as shown (a photo's orientation not applied)
    int height = 0;
    qint64 durationMs = 0; // audio, video

    // Photo.
    QString cameraMake;
    QString cameraModel;
    QString lens;
    int orientation = 0; // EXIF 1..8; 0 unknown
    bool hasGps = false;
    double latitude = 0;  // degrees, north positive
    double longitude = 0; // degrees, east positive
    QString exposureTime; // "1/250", "2.5"
    double aperture = 0;  // f-number
    int iso = 0;

    // Audio.
    QString artist;
    QString album;
    int track = 0;
    int year = 0;
    QString genre;
    int bitRate = 0;    // kbit/s; also video (the whole stream) when known
    int sampleRate = 0; // Hz

    // Video.
    double frameRate = 0;
    QString videoCodec;
    QString audioCodec;

    // PDF.
    QString author;
    int pages = 0;

    // A JPEG whose longest side is at most the preview size; empty when none was asked for or
    // made.
    QByteArray preview;

    bool operator==(const MediaDetails&) const = default;

    // What crosses from the reading process: each text at most this many characters (code
    // points), a preview at most this many bytes.
    static constexpr int longestText = 1000;
    static constexpr qsizetype largestPreview = qsizetype(256) * 1024;

    // The kind a file is read as, from its name's extension (case-insensitive); None for the rest.
    static Kind kindOfName(const QString& name);
};

// What a reader is allowed.
struct MediaLimits
{
    bool previews = false;
    int previewSide = 256;                     // the longest side of a preview, in pixels
    qint64 largestPicture = qint64(100000000); // pixels; a picture claiming more is not decoded
};

// The binary form of details sent from the media reading process to the program: versioned,
// little-endian, texts as UTF-8. Encoding any details that `fitMedia` has passed and decoding them
// gives them back exactly (a text holding an unpaired surrogate comes back with U+FFFD).
QByteArray encodeMedia(const MediaDetails& details);

// Reads details sent by the reading process, which a hostile file may have taken over, so the
// bytes are untrusted: false, with `out` untouched, unless they are exactly one encoding of the
// current version with a known kind, texts of valid UTF-8 within `longestText`, a preview within
// `largestPreview`, finite numbers, none negative and an orientation 0..8. Coordinates outside
// [-90, 90] and [-180, 180] are not a failure: they are dropped (`hasGps` false, both 0).
bool decodeMedia(const QByteArray& bytes, MediaDetails* out);

// Brings what a reader filled within what `decodeMedia` accepts: texts cut to `longestText`, an
// oversized preview dropped, a number that is not finite or is negative made 0, a bad
// orientation made 0 and coordinates out of range dropped. The reading process calls it before
// encoding, so a reader's oversight costs a field, not the whole reply.
void fitMedia(MediaDetails* details);

} // namespace vdPlatform
