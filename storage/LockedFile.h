#pragma once

#include <QByteArray>
#include <QString>

// Files of the base folder that a process marks as its own for as long as it lives, by an exclusive
// lock (flock): a lock goes with its process, so another process that can take it knows the owner
// is gone.
namespace vdBase::lockedFile {

// Creates a new file named `prefix` + a random part + `suffix` (never over anything, never through
// a link) and locks it before anyone can read it; a few names are tried, since another process may
// remove a new file before it is locked. The descriptor and the path, or -1 with the system's reason
// in `error`.
int createLocked(const QString& prefix, const QString& suffix, QString* path, QString* error);
// The entry at `path` is the file open as `fd`: nobody removed or replaced it meanwhile.
bool stillNamed(int fd, const QByteArray& path);
// Another process (or descriptor) holds the lock of the file at `path`.
bool isHeld(const QString& path);

} // namespace vdBase::lockedFile
