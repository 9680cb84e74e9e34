#pragma once

#include <QIcon>

#include <functional>

class QPainter;

// The shared pictures, created once at start-up (before the data folder is looked at) and never
// destroyed. GUI thread only.
struct IconSet
{
    QIcon* left32 = nullptr;
    QIcon* right32 = nullptr;
    QIcon* searchGo32 = nullptr;
    QIcon* cdGo32 = nullptr;
    QIcon* databaseAdd32 = nullptr;
    QIcon* cdAdd32 = nullptr;
    QIcon* cdAddSome32 = nullptr;
    QIcon* note32 = nullptr;
    QIcon* property32 = nullptr;
    QIcon* move32 = nullptr;
    QIcon* delete32 = nullptr;
    QIcon* cd32 = nullptr;
    QIcon* database32 = nullptr;
    QIcon* information32 = nullptr;
    QIcon* search32 = nullptr;
    QIcon* fileCopies32 = nullptr;
    QIcon* start16 = nullptr;
    QIcon* search16 = nullptr;
    QIcon* fileCopies16 = nullptr;
    QIcon* cabinet16 = nullptr;
    QIcon* database16 = nullptr;
    QIcon* cd16 = nullptr;
    QIcon* folder = nullptr; // the system's folder icon, or ours where the platform has none
    QIcon* drive = nullptr;  // the system's drive icon, or ours where the platform has none
    QIcon* note16 = nullptr;
};

extern IconSet icons;

// Creates every icon of the set in its fixed order, freeing those of an earlier load.
void loadIcons();

// A picture from the resources (":/Img/Images/name.png") together with its double-size rendering
// name@2x.png, so that a display scaled to 200 % draws it sharp whatever the scale the program
// started with.
QIcon resourcePicture(const QString& resource);

// `base` at the sizes the lists and the tree draw (16 and 32 pixels, at 1x and 2x), with `mark`
// painted over each picture by the painter given (the side in logical pixels).
QIcon markedIcon(const QIcon& base, const std::function<void(QPainter& painter, int size)>& mark);
