/*
 * Builds file URLs for the chosen names and sends them to the desktop over the session bus without
 * blocking. With no names or no bus connection the folder URL is opened directly instead.
 * Otherwise a watcher waits for the reply and opens the same URL when the call ends in an error.
 */
#include "views/FileManagerLink.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>

QStringList fileUrls(const QString& folder, const QStringList& fileNames)
{
    QString base = QDir::fromNativeSeparators(folder);
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    QStringList urls;
    urls.reserve(fileNames.size());
    // The full encoding keeps special characters from ending the path early: "a b#1" becomes
    // "a%20b%231".
    for (const QString& name : fileNames)
        urls << QUrl::fromLocalFile(base + name).toString(QUrl::FullyEncoded);
    return urls;
}

void showInFileManager(const QString& folder, const QStringList& fileNames)
{
    const QUrl folderUrl = QUrl::fromLocalFile(QDir::fromNativeSeparators(folder));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (fileNames.isEmpty() || !bus.isConnected()) {
        QDesktopServices::openUrl(folderUrl);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << fileUrls(folder, fileNames) << QString();
    // The watcher has no parent, so the handler must delete it; the URL is captured by value
    // because this function has returned by then.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), nullptr);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [folderUrl](QDBusPendingCallWatcher* done) {
        // No file manager on the bus (or one that refused): the folder at least.
        if (done->isError())
            QDesktopServices::openUrl(folderUrl);
        done->deleteLater();
    });
}
