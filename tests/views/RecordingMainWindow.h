/*
 * Lets views run without a real window by implementing IMainWindow with lists. A test drives a
 * page, then reads calls, statuses and history directly or through count() and status(). Nothing
 * here empties the lists, so they grow until the test clears them.
 */
#pragma once

// A stand-in for the main window as the pages see it: every operation is recorded, the row readers
// read the roles as the real window does, and nothing else happens. Also used by the page
// screenshots and the views benchmark.

#include "engine/IArchiveEntryItem.h"
#include "engine/IDiskItem.h"
#include "engine/IFileItem.h"
#include "engine/IFolderItem.h"
#include "engine/IGroupItem.h"
#include "uikit/IMainWindow.h"
#include "uikit/ItemRoles.h"

#include <QStringList>
#include <QTreeWidget>

class RecordingMainWindow : public IMainWindow
{
public:
    struct HistoryEntry
    {
        int kind;
        int value;
    };

    // Every call by name, with its argument where it tells something ("openDisk:Disk A").
    QStringList calls;
    // Status texts are kept only here and do not show up in calls.
    QStringList statuses;
    QList<HistoryEntry> history;
    // A real widget held by value, so a QApplication must exist before this object is created.
    QTreeWidget tree; // the navigation tree the pages may ask for

    QString status() const { return statuses.isEmpty() ? QString() : statuses.last(); }
    int count(const QString& call) const
    {
        int n = 0;
        // Matches the bare name or the name with an argument: "openDisk" counts "openDisk:Disk A",
        // but not a longer call name that merely starts the same. Each match adds 1.
        for (const QString& c : calls)
            n += c == call || c.startsWith(call + QLatin1Char(':'));
        return n;
    }

    void showSearch(QString text) override { calls << "showSearch:" + text; }
    void showSavedFiles() override { calls << "showSavedFiles"; }
    void addSomeDisks() override { calls << "addSomeDisks"; }
    // The name is read at once, so disk must not be null; the other open functions need their
    // items too.
    void openDisk(vdEngine::IDiskItem* disk) override { calls << "openDisk:" + disk->name(); }
    void openFolder(vdEngine::IDiskItem* disk, vdEngine::IFolderItem* folder) override
    {
        calls << "openFolder:" + disk->name() + "/" + folder->name();
    }
    void openFile(vdEngine::IDiskItem* disk, vdEngine::IFileItem* file) override
    {
        calls << "openFile:" + disk->name() + "/" + file->name();
    }
    void openArchiveEntry(vdEngine::IDiskItem* disk, vdEngine::IArchiveEntryItem* entry) override
    {
        calls << "openArchiveEntry:" + disk->name() + "/" + entry->name();
    }
    void addHistory(QTreeWidgetItem* row) override
    {
        // The call is recorded even for a null row, which adds no history entry, so the two lists
        // can differ in length.
        calls << "addHistory";
        if (row)
            history.append({itemKind(row), itemValue(row)});
    }
    void addHistoryEntry(int kind, int value) override
    {
        // Uses the same name as addHistory, so count("addHistory") covers both ways in.
        calls << "addHistory";
        history.append({kind, value});
    }
    void openGroup(vdEngine::IGroupItem* group) override { calls << "openGroup:" + group->name(); }
    QTreeWidget* navigationTree() override { return &tree; }
    QTreeWidgetItem* rootItem() override { return nullptr; }
    // -1 stands for no row; a row whose Kind was never set reads as 0.
    int itemKind(QTreeWidgetItem* row) override { return row ? row->data(0, ItemRoles::Kind).toInt() : -1; }
    int itemValue(QTreeWidgetItem* row) override { return row ? row->data(0, ItemRoles::Value).toInt() : -1; }
    // Value holds a number or an item pointer depending on the row, so callers should know the
    // kind before choosing a reader.
    vdEngine::IGroupItem* itemGroup(QTreeWidgetItem* row) override
    {
        return row ? row->data(0, ItemRoles::Value).value<vdEngine::IGroupItem*>() : nullptr;
    }
    vdEngine::IDiskItem* itemDisk(QTreeWidgetItem* row) override
    {
        return row ? row->data(0, ItemRoles::Value).value<vdEngine::IDiskItem*>() : nullptr;
    }
    void currentGroup(vdEngine::IGroupItem** group, QTreeWidgetItem** row) override
    {
        // Reports that nothing is selected. Either pointer may be null when the caller does not
        // want that part.
        calls << "currentGroup";
        if (group)
            *group = nullptr;
        if (row)
            *row = nullptr;
    }
    void setStatusText(QString text) override { statuses << text; }
    void showGroupMenu(QPoint) override { calls << "showGroupMenu"; }
    void showDiskMenu(QPoint) override { calls << "showDiskMenu"; }
    void enableNoteCommands() override { calls << "enableNoteCommands"; }
    void enableItemCommands() override { calls << "enableItemCommands"; }
    void enableTreeItemCommands() override { calls << "enableTreeItemCommands"; }
    void disableTreeItemCommands() override { calls << "disableTreeItemCommands"; }
    void disableItemCommands() override { calls << "disableItemCommands"; }
};
