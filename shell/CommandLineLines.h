#pragma once

// The shared pieces of the command line's commands: their names, the tab-separated output lines
// and the walk over the disks of a group.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>

namespace vdEngine {
class IDiskItem;
class IGroupItem;
} // namespace vdEngine

namespace cli {

inline constexpr const char* commandSearch = "search";
inline constexpr const char* commandAdd = "add";
inline constexpr const char* commandList = "list";
inline constexpr const char* commandExport = "export";
inline constexpr const char* commandUpdate = "update";
inline constexpr const char* commandChecksums = "checksums";
inline constexpr const char* commandSaved = "saved";
inline constexpr const char* commandVerify = "verify";
inline constexpr const char* commandDuplicates = "duplicates";

// One field of a tab-separated line: a tab or a line break inside a name or a note would break
// the line apart, so they (and the backslash that escapes them) are written as \t, \n, \r, \\.
QString tabField(const QString& text);
QByteArray tabLine(const QStringList& fields);
// The same for UTF-8 bytes, appended to `line`.
void appendTabField(std::string* line, std::string_view text);
// "file", "folder", "group" or "disk" for an item type.
const char* kindName(int type);
// Every disk below a group (the root when null), its sub-groups included, depth first: a group's
// own disks before those of its sub-groups.
void collectDisks(vdEngine::IGroupItem* group, QList<vdEngine::IDiskItem*>* out);
// The bytes of every disk below a group, stopping at the ends of the 64-bit range.
qint64 sizeOfDisks(vdEngine::IGroupItem* group);
QByteArray diskListLine(vdEngine::IDiskItem* disk);

} // namespace cli
