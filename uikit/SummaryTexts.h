#pragma once

#include <QDateTime>
#include <QIcon>
#include <QLocale>
#include <QString>

// Texts and icons several pages and dialogs share. The texts are in the interface language of the
// moment. GUI thread only (the file icon cache is not locked).

// The locale of the interface language: the system's own when it speaks that language (its date
// and number formats stay), otherwise that language's default one.
QLocale interfaceLocale();
// A date and time as every dialog and page writes it: long format, in the interface locale; empty
// for an invalid date.
QString dateText(const QDateTime& date);
// Makes the texts made outside any widget follow the interface language of the moment: the size
// units and decimal point of every size text. Runs at every language switch (installInterfaceLook).
void applyInterfaceLanguage();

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
