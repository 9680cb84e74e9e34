#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QIcon>
#include <QString>

namespace vdEngine {
class IDiskItem;
}

// Which catalogued disks are connected now (their medium mounted, or their folder there) and where:
// the main window fills it at start and on every media notice; the disk rows draw a mark and name
// the place in their tool tip. GUI thread only.
class ConnectedDisks
{
    Q_DECLARE_TR_FUNCTIONS(ConnectedDisks)

public:
    // Replaces what is known: the place of every connected disk.
    static void set(const QHash<const vdEngine::IDiskItem*, QString>& places);
    // Where the disk is connected; empty when it is not.
    static QString placeOf(const vdEngine::IDiskItem* disk);
    // The icon with the connected mark in its lower left corner.
    static QIcon marked(const QIcon& base);
    // The tool tip line naming the place.
    static QString toolTipLine(const QString& place);
};
