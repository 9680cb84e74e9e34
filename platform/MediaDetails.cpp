#include "platform/MediaDetails.h"

#include <QHash>

namespace vdPlatform {

MediaDetails::Kind MediaDetails::kindOfName(const QString& name)
{
    // The formats the readers are built for; a name without a dot, or ending with one, is none.
    static const QHash<QString, Kind> kinds = [] {
        QHash<QString, Kind> map;
        for (const char* ext : {"jpg",  "jpeg", "jpe", "tif", "tiff", "png", "webp", "heic", "heif",
                                "avif", "gif",  "bmp", "cr2", "cr3",  "crw", "nef",  "nrw",  "arw",
                                "sr2",  "srf",  "dng", "orf", "rw2",  "raf", "pef",  "srw",  "mrw"})
            map.insert(QString::fromLatin1(ext), Kind::Photo);
        for (const char* ext : {"mp3", "flac", "ogg", "oga", "opus", "m4a", "m4b", "aac", "wav", "aif",
                                "aiff", "ape", "wv", "wma", "mpc"})
            map.insert(QString::fromLatin1(ext), Kind::Audio);
        for (const char* ext : {"mp4", "m4v", "mov", "mkv", "webm", "avi", "wmv", "mpg", "mpeg", "ts", "m2ts",
                                "mts", "flv", "3gp", "ogv", "vob"})
            map.insert(QString::fromLatin1(ext), Kind::Video);
        map.insert(QStringLiteral("pdf"), Kind::Pdf);
        return map;
    }();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot + 1 >= name.size())
        return Kind::None;
    return kinds.value(name.mid(dot + 1).toLower(), Kind::None);
}

} // namespace vdPlatform
