#pragma once

#include <QString>
#include <functional>

namespace vdBase {

// A short note in the base folder naming the content file a catalogue change is about to create or
// rename. It is written before the file is touched and removed once the change has landed or been
// undone, so a process killed in between leaves it behind: the next opening (settle()) then puts the
// file where the catalogue's committed rows say it belongs. Deletions need no note: their side
// files (PendingFileRemoval) name the file themselves.
class ContentFileIntent
{
public:
    explicit ContentFileIntent(const QString& basePath);
    // Removes the note: the change it announced has landed or been undone.
    ~ContentFileIntent();
    ContentFileIntent(const ContentFileIntent&) = delete;
    ContentFileIntent& operator=(const ContentFileIntent&) = delete;

    // False when the note cannot be written; the caller then must not touch the file.
    bool announceAdd(const QString& diskName);
    bool announceRename(const QString& fromName, const QString& toName);

    // At opening, before anything else touches the folder: settles a note a killed process left.
    // `rowNamed` tells whether a committed disk row carries the name.
    static void settle(const QString& basePath, const std::function<bool(const QString&)>& rowNamed);
    static QString notePath(const QString& basePath);

private:
    bool write(const QStringList& lines);

    QString m_basePath;
    bool m_written = false;
};

} // namespace vdBase
