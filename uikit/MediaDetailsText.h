#pragma once

#include "storage/MediaRecords.h"

#include <QCoreApplication>
#include <QList>
#include <QPair>
#include <QString>

// How the pages and dialogs show the media details a scan read from a file: one labelled line for
// each detail it has, in the order a person reads them. GUI thread only.
class MediaDetailsText
{
    Q_DECLARE_TR_FUNCTIONS(MediaDetailsText)

public:
    // "Photo", "Audio", "Video", "PDF"; empty for another number.
    static QString kindName(int kind);
    // "3:25", "1:02:03" from milliseconds; empty for 0.
    static QString duration(qint64 milliseconds);
    // "55.755800, 37.617300", signed degrees as map programs take them; empty without a position.
    static QString position(const vdBase::vdMediaData& details);
    // Label and text of every detail the row holds; the reader's problem first, as "details
    // unreadable: REASON".
    static QList<QPair<QString, QString>> lines(const vdBase::vdMediaData& details);

    // The details a list can show as columns, one short text each.
    enum class Field
    {
        DateTaken,
        Camera,
        Dimensions,
        Duration,
        Artist,
        Album,
        Title,
        Pages,
    };
    static constexpr int fieldCount = 8;
    // The column's title: "Date taken", "Camera", ...
    static QString fieldName(Field field);
    // The field's text for a file's details; empty when the file has none for it.
    static QString fieldText(Field field, const vdBase::vdMediaData& details);
    // What a sort by the field compares: a number for the numeric fields (0 when none), the text
    // for the others.
    static bool isNumericField(Field field);
    static qint64 fieldNumber(Field field, const vdBase::vdMediaData& details);
};
