/*
 * Mounts and unmounts a device through the UDisks2 service, with the mount table deciding what
 * state the device is in. Both operations read the table first and send nothing when the device is
 * already as wanted. Otherwise callFilesystem sends one blocking D-Bus call, and the table is read
 * again after an unmount, or when a mount brought back no reply to use.
 */
#include "platform/UDisksMounter.h"

#include "platform/MountTable.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QVariantMap>

Q_LOGGING_CATEGORY(lcMount, "verdalo.platform.mount")

namespace vdPlatform {

namespace {

// Calls a method of the file system interface of a block device; false when there is no bus,
// no service, or the call fails or times out.
bool callFilesystem(const QString& device, const QString& method, QDBusMessage* reply)
{
    // /dev/sr0 gives sr0, the last part of the service's object path; a path ending in a slash has
    // no file name and is refused.
    const QString name = QFileInfo(device).fileName();
    if (name.isEmpty())
        return false;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        qCDebug(lcMount) << "no system bus:" << bus.lastError().message();
        return false;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.UDisks2"),
                                       QStringLiteral("/org/freedesktop/UDisks2/block_devices/") + name,
                                       QStringLiteral("org.freedesktop.UDisks2.Filesystem"), method);
    // Both methods take one map of options; an empty one asks for the defaults, but the argument
    // itself must be there.
    call << QVariantMap();
    *reply = bus.call(call, QDBus::Block, UDisksMounter::timeoutMs);
    if (reply->type() != QDBusMessage::ReplyMessage) {
        qCDebug(lcMount) << method << device << "failed:" << reply->errorMessage();
        return false;
    }
    return true;
}

} // namespace

UDisksMounter* UDisksMounter::instance()
{
    static UDisksMounter mounter;
    return &mounter;
}

QString UDisksMounter::mountMedium(const QString& device)
{
    const QString mounted = MountTable::read().mountPointOf(device);
    if (!mounted.isEmpty())
        return mounted;
    QDBusMessage reply;
    if (callFilesystem(device, QStringLiteral("Mount"), &reply) && !reply.arguments().isEmpty())
        return reply.arguments().constFirst().toString();
    // Someone else may have mounted it meanwhile.
    return MountTable::read().mountPointOf(device);
}

bool UDisksMounter::unmountMedium(const QString& device)
{
    if (MountTable::read().mountPointOf(device).isEmpty())
        return true;
    QDBusMessage reply;
    // The result is not used: the table read next decides, so a volume someone else unmounted
    // meanwhile counts as success.
    callFilesystem(device, QStringLiteral("Unmount"), &reply);
    return MountTable::read().mountPointOf(device).isEmpty();
}

} // namespace vdPlatform
