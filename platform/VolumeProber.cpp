/*
 * Finds the label and serial of a volume, first by probing its contents with libblkid and, if that
 * fails, from the names of the udev links that resolve to the device. A probe that recognises the
 * file system type lets VolumeSerialReader read the serial from the volume where it knows the
 * format; other types, and the link fallback, derive it from the UUID. Results go into the
 * caller's VolumeInfo, whose label and serial are written only on success.
 */
#include "platform/VolumeProber.h"

#include "platform/VolumeSerialReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <blkid/blkid.h>
#include <cerrno>
#include <cstring>

namespace vdPlatform {

namespace {

QString errnoText(int error)
{
    return QString::fromLocal8Bit(strerror(error));
}

// udev writes unsafe bytes of a link name as \xHH.
QString decodeLinkName(const QString& name)
{
    QByteArray raw = QFile::encodeName(name);
    QByteArray out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        // Both hex digits must lie within the name: "My\x20Disc" becomes "My Disc", while a
        // backslash too near the end, or one without valid digits, is copied as it stands. Bytes
        // are gathered first and decoded as UTF-8 at the end, since one character may span several
        // escapes.
        if (raw.at(i) == '\\' && i + 3 < raw.size() && raw.at(i + 1) == 'x') {
            bool ok = false;
            const int value = raw.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out.append(char(value));
                i += 3;
                continue;
            }
        }
        out.append(raw.at(i));
    }
    return QString::fromUtf8(out);
}

// The name of the first link in `folder` that resolves to `target`.
bool linkNameFor(const QString& folder, const QString& target, QString* name)
{
    const QFileInfoList links = QDir(folder).entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& link : links) {
        // A dangling link has an empty canonical path; it cannot match, because probeByLinks turns
        // away an empty target beforehand.
        if (link.canonicalFilePath() == target) {
            *name = decodeLinkName(link.fileName());
            return true;
        }
    }
    return false;
}

} // namespace

bool VolumeProber::probe(const QString& deviceOrFile, VolumeInfo* info)
{
    // Cleared so that a value left by an earlier call is not reported as the reason for this
    // failure.
    errno = 0;
    blkid_probe pr = blkid_new_probe_from_filename(QFile::encodeName(deviceOrFile).constData());
    if (!pr) {
        info->error = errnoText(errno ? errno : ENOENT);
        return false;
    }
    blkid_probe_enable_superblocks(pr, 1);
    blkid_probe_set_superblocks_flags(pr, BLKID_SUBLKS_LABEL | BLKID_SUBLKS_UUID | BLKID_SUBLKS_TYPE);
    const int rc = blkid_do_safeprobe(pr);
    bool found = false;
    if (rc == 0) {
        // The looked-up strings belong to the probe, so they are copied into QStrings before it is
        // freed.
        const char* value = nullptr;
        QString label;
        QString uuid;
        if (blkid_probe_lookup_value(pr, "LABEL", &value, nullptr) == 0 && value)
            label = QString::fromUtf8(value);
        if (blkid_probe_lookup_value(pr, "UUID", &value, nullptr) == 0 && value)
            uuid = QString::fromUtf8(value);
        QString type;
        found = blkid_probe_lookup_value(pr, "TYPE", &value, nullptr) == 0;
        if (found && value)
            type = QString::fromUtf8(value);
        if (found) {
            info->label = label;
            // Where Windows reports a serial, it is read from the volume itself: a file system
            // whose UUID does not carry it (ISO 9660, UDF) gets no stand-in that Windows would
            // not give the same disc.
            const std::optional<VolumeSerialReader::Format> format = VolumeSerialReader::formatOf(type);
            if (format) {
                const std::optional<quint32> serial = VolumeSerialReader::readFile(deviceOrFile, *format);
                info->serial = serial ? QString::number(*serial, 16) : QString();
            } else {
                info->serial = serialFromUuid(uuid);
            }
        }
    }
    blkid_free_probe(pr);
    // A negative result with errno set is reported as that system error; finding nothing, or an
    // ambiguous mix of signatures, falls back to ENOMEDIUM.
    if (!found)
        info->error = errnoText(rc < 0 && errno ? errno : ENOMEDIUM);
    return found;
}

bool VolumeProber::probeByLinks(const QString& device, VolumeInfo* info, const QString& diskDir)
{
    const QString target = QFileInfo(device).canonicalFilePath();
    if (target.isEmpty()) {
        info->error = errnoText(ENOENT);
        return false;
    }
    QString label;
    QString uuid;
    const bool hasLabel = linkNameFor(diskDir + QStringLiteral("/by-label"), target, &label);
    const bool hasUuid = linkNameFor(diskDir + QStringLiteral("/by-uuid"), target, &uuid);
    if (!hasLabel && !hasUuid) {
        info->error = errnoText(ENOMEDIUM);
        return false;
    }
    info->label = label;
    info->serial = serialFromUuid(uuid);
    return true;
}

bool VolumeProber::read(const QString& device, VolumeInfo* info)
{
    if (probe(device, info))
        return true;
    // Kept because probeByLinks overwrites the error with its own.
    const QString error = info->error;
    if (probeByLinks(device, info))
        return true;
    info->error = error;
    return false;
}

QString VolumeProber::serialFromUuid(const QString& uuid)
{
    if (const std::optional<quint32> number = VolumeSerialReader::fromUuid(uuid))
        return QString::number(*number, 16);
    QString serial = uuid.toLower();
    serial.remove(QLatin1Char('-'));
    return serial;
}

} // namespace vdPlatform
