#include "shell/CatalogueWatch.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>
#include <sys/stat.h>

namespace {

// Long enough to take a transaction's several writes (file, journal, folder) as one change, short
// enough that the window shows it within a second.
constexpr int settleMs = 250;

} // namespace

CatalogueWatch::CatalogueWatch(QObject* parent) : QObject(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMs);
    connect(&m_settle, &QTimer::timeout, this, &CatalogueWatch::onSettled);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &CatalogueWatch::onEvent);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &CatalogueWatch::onEvent);
}

void CatalogueWatch::watch(const QString& file, sqlite3* connection)
{
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    m_settle.stop();
    m_file = file;
    m_connection = connection;
    m_version = dataVersion(connection);
    m_identity = identity();
    if (!connection)
        return;
    // The folder too: a file replaced by a rename leaves the file watch, the folder sees it come.
    m_watcher.addPath(QFileInfo(file).absolutePath());
    if (QFileInfo(file).isFile())
        m_watcher.addPath(file);
}

bool CatalogueWatch::changedElsewhere()
{
    const qint64 version = dataVersion(m_connection);
    const QPair<quint64, quint64> now = identity();
    const bool changed = version != m_version || now != m_identity;
    m_version = version;
    m_identity = now;
    return changed;
}

QPair<quint64, quint64> CatalogueWatch::identity() const
{
    struct stat status = {};
    // lstat: a link put in the file's place is a change too, and is never followed here.
    if (m_file.isEmpty() || ::lstat(QFile::encodeName(m_file).constData(), &status) != 0)
        return {};
    return {quint64(status.st_dev), quint64(status.st_ino)};
}

void CatalogueWatch::onEvent()
{
    // The watch of a replaced file ends with the old file; take up the new one.
    if (!m_file.isEmpty() && !m_watcher.files().contains(m_file) && QFileInfo(m_file).isFile())
        m_watcher.addPath(m_file);
    m_settle.start();
}

void CatalogueWatch::onSettled()
{
    if (changedElsewhere())
        emit catalogueChanged();
}

qint64 CatalogueWatch::dataVersion(sqlite3* connection)
{
    if (!connection)
        return -1;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection, "PRAGMA data_version;", -1, &statement, nullptr) != SQLITE_OK)
        return -1;
    qint64 version = -1;
    if (sqlite3_step(statement) == SQLITE_ROW)
        version = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return version;
}
