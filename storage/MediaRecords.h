#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <vector>

namespace vdBase {

// The details a scan read from one photo, audio, video or PDF file of the disk (see MediaRows).
// A number that is unknown is 0, a text that is unknown is empty.
struct vdMediaData
{
    qint32 fileId = 0;
    qint32 kind = 0; // 1 photo, 2 audio, 3 video, 4 PDF
    QString problem; // why the details could not be read, or read only in part; empty when they were
    QString title;
    QString created; // ISO 8601 text as the file gives it: a photo's date taken, else its creation
    qint32 width = 0;
    qint32 height = 0;
    qint64 durationMs = 0;
    QString cameraMake;
    QString cameraModel;
    QString lens;
    qint32 orientation = 0;
    qint32 gps = 0; // 1 when latitude and longitude hold a position
    double latitude = 0;
    double longitude = 0;
    QString exposureTime;
    double aperture = 0;
    qint32 iso = 0;
    QString artist;
    QString album;
    qint32 track = 0;
    qint32 year = 0;
    QString genre;
    qint32 bitRate = 0;
    qint32 sampleRate = 0;
    double frameRate = 0;
    QString videoCodec;
    QString audioCodec;
    QString author;
    qint32 pages = 0;

    bool operator==(const vdMediaData&) const = default;
};

// A small JPEG of one file of the disk.
struct vdPreviewData
{
    qint32 fileId = 0;
    QByteArray jpeg;

    bool operator==(const vdPreviewData&) const = default;
};

// What a scan read from a disk's media files.
struct MediaContent
{
    std::vector<vdMediaData> details; // in file id order
    std::vector<vdPreviewData> previews;
    // The scan was asked for previews: their table is kept even when it made none, so that an
    // update knows to make them.
    bool previewsAsked = false;
};

} // namespace vdBase
