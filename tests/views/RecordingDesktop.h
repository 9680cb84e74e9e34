#pragma once

// Stands in for the desktop while a page hands it a real item: what would have been opened or shown
// in the file manager is recorded, and nothing is launched. The real desktop is back when it goes.

#include "views/RealItem.h"

#include <QStringList>
#include <QUrl>

class RecordingDesktop
{
public:
    QList<QUrl> opened;
    // The folder, then the names selected in it, per request.
    QList<QStringList> shown;
    // What openUrl answers (false: no application could open it).
    bool opens = true;

    RecordingDesktop()
    {
        RealItem::setDesktop({[this](const QUrl& url) {
                                  opened << url;
                                  return opens;
                              },
                              [this](const QString& folder, const QStringList& names) {
                                  shown << (QStringList{folder} + names);
                              }});
    }
    ~RecordingDesktop() { RealItem::setDesktop({}); }
    RecordingDesktop(const RecordingDesktop&) = delete;
    RecordingDesktop& operator=(const RecordingDesktop&) = delete;

    bool nothing() const { return opened.isEmpty() && shown.isEmpty(); }
    void clear()
    {
        opened.clear();
        shown.clear();
    }
};
