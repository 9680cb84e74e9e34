#pragma once

#include <QIcon>
#include <QString>

// Texts and icons several pages and dialogs share. The texts are in the interface language of the
// moment. GUI thread only (the file icon cache is not locked).

// The catalogue total for the status line.
QString diskCountText(int count);
// A listed folder's files before the comparison.
QString folderSummaryText(int count, qint64 size);
// A comparison's result; unmatched files are those with no copy on any catalogued disk, and the
// text names them as not archived.
QString comparisonSummaryText(int count, qint64 size, int unmatchedCount, qint64 unmatchedSize);
// A note on one line, cut to 40 characters at a blank, " ..." appended when anything was cut.
QString notePreview(const QString& note);
// The drive icon for a scanned folder (1) or hard disk (3), the disc icon for everything else.
QIcon diskIcon(int sourceType);
// The desktop's icon for the file's type, asked once per extension (case-sensitive key).
QIcon fileIcon(const QString& name);
// How many distinct keys the file icon cache holds (for tests).
int fileIconCacheSize();
