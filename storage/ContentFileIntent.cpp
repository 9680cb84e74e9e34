#include "storage/ContentFileIntent.h"

#include "storage/StorageLog.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace vdBase {

namespace {

const char addWord[] = "add";
const char renameWord[] = "rename";

QString contentFile(const QString& basePath, const QString& diskName)
{
    return basePath + diskName + QStringLiteral(".db");
}

// Moves a content file back to where its row says it lives; only when that place is free.
void moveIfFree(const QString& from, const QString& to)
{
    if (QFileInfo::exists(from) && !QFileInfo::exists(to) && QFile::rename(from, to))
        qCInfo(lcStorage).noquote() << "put back" << from << "as" << to << "after an interrupted change";
}

} // namespace

ContentFileIntent::ContentFileIntent(const QString& basePath) : m_basePath(basePath) {}

ContentFileIntent::~ContentFileIntent()
{
    if (m_written)
        QFile::remove(notePath(m_basePath));
}

QString ContentFileIntent::notePath(const QString& basePath)
{
    // Not ending in ".db": never mistaken for a content file.
    return basePath + QStringLiteral("Verdalo.db_.pending");
}

bool ContentFileIntent::announceAdd(const QString& diskName)
{
    return write({QLatin1String(addWord), diskName});
}

bool ContentFileIntent::announceRename(const QString& fromName, const QString& toName)
{
    return write({QLatin1String(renameWord), fromName, toName});
}

bool ContentFileIntent::write(const QStringList& lines)
{
    // Written whole under a side name and renamed into place, so settle() never reads half a note.
    const QString path = notePath(m_basePath);
    const QString side = path + QStringLiteral(".new");
    QFile::remove(side);
    QFile file(side);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = lines.join(QLatin1Char('\n')).toUtf8() + '\n';
    const bool written = file.write(text) == text.size() && file.flush();
    file.close();
    QFile::remove(path);
    if (!written || !QFile::rename(side, path)) {
        QFile::remove(side);
        return false;
    }
    m_written = true;
    return true;
}

void ContentFileIntent::settle(const QString& basePath, const std::function<bool(const QString&)>& rowNamed)
{
    const QString path = notePath(basePath);
    QFile::remove(path + QStringLiteral(".new")); // the file was not touched yet
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    file.close();
    // A disk name holds no line end (the dialogs refuse control characters): three lines for an
    // add, four for a rename, the last one empty.
    if (lines.size() == 3 && lines.at(0) == QLatin1String(addWord)) {
        const QString& name = lines.at(1);
        // No committed row: the new content file (and the journal of its copy) is ours and unused.
        // Adding refuses a name whose file exists, so it cannot be someone else's file.
        if (!name.isEmpty() && !name.contains(QLatin1Char('/')) && !rowNamed(name)) {
            const QString content = contentFile(basePath, name);
            QFile::remove(content + QStringLiteral("-journal"));
            if (QFile::remove(content))
                qCInfo(lcStorage).noquote() << "removed" << content << "left by an interrupted add";
        }
    } else if (lines.size() == 4 && lines.at(0) == QLatin1String(renameWord)) {
        const QString& from = lines.at(1);
        const QString& to = lines.at(2);
        if (!from.isEmpty() && !to.isEmpty() && !from.contains(QLatin1Char('/')) &&
            !to.contains(QLatin1Char('/'))) {
            // The rows say which name landed; the file follows them.
            if (rowNamed(to) && !rowNamed(from))
                moveIfFree(contentFile(basePath, from), contentFile(basePath, to));
            else if (rowNamed(from) && !rowNamed(to))
                moveIfFree(contentFile(basePath, to), contentFile(basePath, from));
        }
    }
    QFile::remove(path);
}

} // namespace vdBase
