#pragma once

#include <QToolButton>

class CAddressBar;
namespace vdEngine {
class IDiskItem;
}

// The buttons of the address bar: one for the disk, one per folder of the path, then inside an
// archive one for the archive file and one per entry of the path in it. Each tells the bar
// when it is clicked. GUI thread only.
class CAddressItemPro : public QToolButton
{
    Q_OBJECT

public:
    CAddressItemPro(CAddressBar* bar, const QString& text);

protected:
    CAddressBar* m_bar;
};

// The disk button: back to the disk's root.
class CAddressItemDisk : public CAddressItemPro
{
    Q_OBJECT

public:
    CAddressItemDisk(CAddressBar* bar, vdEngine::IDiskItem* disk);

public slots:
    void myClicked();
};

// A folder button: back to that folder. The current folder's button is created disabled.
class CAddressItemFolder : public CAddressItemPro
{
    Q_OBJECT

public:
    CAddressItemFolder(CAddressBar* bar, const QString& name, int folderId, bool disabled);

    int folderId() const { return m_folderId; }

public slots:
    void myClicked();

private:
    int m_folderId;
};

// An archive button: the archive file's top level (entryId -1) or a folder or nested archive inside
// it. The current level's button is created disabled.
class CAddressItemEntry : public CAddressItemPro
{
    Q_OBJECT

public:
    CAddressItemEntry(CAddressBar* bar, const QString& name, const QIcon& icon, int entryId, bool disabled);

    int entryId() const { return m_entryId; }

public slots:
    void myClicked();

private:
    int m_entryId;
};
