#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QPair>
#include <QTimer>

struct sqlite3;

// Tells when another process (the command line, a second window) has committed a change to the
// catalogue file. The file and its folder are watched; a burst of events is taken as one, and
// SQLite's data version of the given connection decides whether anyone but that connection wrote,
// so the changes this process makes never count. A file replaced as a whole is watched again.
// GUI thread only.
class CatalogueWatch : public QObject
{
    Q_OBJECT

public:
    explicit CatalogueWatch(QObject* parent = nullptr);

    // Watches `file`, judged through `connection` (which must stay open while watched); a null
    // connection stops watching.
    void watch(const QString& file, sqlite3* connection);
    // Whether a commit of another connection happened since the last call (or since watch).
    bool changedElsewhere();

signals:
    // Another process changed the catalogue; emitted once per burst.
    void catalogueChanged();

private:
    void onEvent();
    void onSettled();
    static qint64 dataVersion(sqlite3* connection);
    // The file's device and inode: a file put in place by a rename is another file, which the
    // connection (still on the old one) cannot see change.
    QPair<quint64, quint64> identity() const;

    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    QString m_file;
    sqlite3* m_connection = nullptr;
    qint64 m_version = -1;
    QPair<quint64, quint64> m_identity;
};
