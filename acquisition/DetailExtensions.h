#pragma once

#include <QStringList>

// The file name endings whose version details a scan reads. Set once at start-up, read by the
// scanner thread afterwards.
extern QStringList detailExtensions;

// True when the first `length` characters of `name` end with one of detailExtensions, compared
// exactly: an upper-case ending does not match.
bool hasDetailExtension(const QString& name, qsizetype length);
