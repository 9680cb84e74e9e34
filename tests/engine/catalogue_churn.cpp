// Changes a catalogue without end: adds, renames, moves, updates and deletes disks and groups, chosen by a
// seeded generator. Prints "begin <change>" before each change and "done <change>" once the engine
// reported it stored, each line flushed at once, so a test that kills this process knows what had
// landed. Usage: catalogue_churn <base folder/> <seed> <run number>
#include "CatalogueWalk.h"
#include "EngineFixtures.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <random>

using namespace fixtures;
using vdEngine::IDiskItem;
using vdEngine::IGroupItem;

namespace {

void say(const char* word, const QStringList& change)
{
    const QByteArray line = QByteArray(word) + ' ' + change.join(QLatin1Char(' ')).toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

QString nameOf(IGroupItem* group)
{
    return group ? group->name() : QStringLiteral("-");
}

// Whether `target` lies inside `group` (or is it).
bool isInside(vdEngine::IEngine& engine, IGroupItem* target, IGroupItem* group)
{
    for (IGroupItem* up = target; up; up = engine.groupParent(up)) {
        if (up == group)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    vdBase::Base base(args.at(1));
    if (base.isReadOnly()) {
        say("refused", {base.openProblem()});
        return 3;
    }
    vdEngine::Engine engine(base);
    std::mt19937 random(args.at(2).toUInt());
    const QString run = args.at(3);
    auto pick = [&random](int count) {
        return int(std::uniform_int_distribution<int>(0, count - 1)(random));
    };

    for (int step = 0;; ++step) {
        const CatalogueWalk walk = walkCatalogue(engine);
        IGroupItem* group =
            walk.groups.isEmpty() || pick(4) == 0 ? nullptr : walk.groups.at(pick(int(walk.groups.size())));
        IDiskItem* disk = walk.disks.isEmpty() ? nullptr : walk.disks.at(pick(int(walk.disks.size())));
        const QString fresh = QStringLiteral("%1_%2").arg(run).arg(step);
        // Adding outweighs deleting a little, so the catalogue keeps a few dozen items to work on.
        const int kind = pick(14);
        QStringList change;
        bool done = false;
        if (kind < 3 || !disk) {
            QList<Node> tree;
            const int files = 1 + pick(300);
            QList<Node> inner;
            for (int i = 0; i < files; ++i)
                inner << file(QStringLiteral("f%1.txt").arg(i), i);
            tree << folder(QStringLiteral("top"), {folder(QStringLiteral("inner"), inner)})
                 << file(QStringLiteral("root.txt"));
            change = {QStringLiteral("add-disk"), QLatin1Char('d') + fresh, nameOf(group),
                      QString::number(files + 1)};
            say("begin", change);
            // Every other disk through the saver that writes its file while the scan runs; every
            // third with the checksums of its files.
            done = addDisk(engine, group, QLatin1Char('d') + fresh, tree, QString(), files % 2 == 1,
                           files % 3 == 0) != nullptr;
        } else if (kind < 5) {
            change = {QStringLiteral("rename-disk"), disk->name(), QLatin1Char('r') + fresh};
            say("begin", change);
            done = engine.renameDisk(disk, QLatin1Char('r') + fresh) != -1;
        } else if (kind < 7) {
            change = {QStringLiteral("move-disk"), disk->name(), nameOf(group)};
            say("begin", change);
            done = engine.moveDisk(group, disk) >= 0;
        } else if (kind < 9) {
            change = {QStringLiteral("delete-disk"), disk->name()};
            say("begin", change);
            done = engine.deleteDisk(disk);
        } else if (kind >= 12) {
            // A new scan of the disk's medium: another number of files, so the content file and
            // the row tell which update they belong to.
            const int files = 1 + pick(300);
            QList<Node> inner;
            for (int i = 0; i < files; ++i)
                inner << file(QStringLiteral("u%1.txt").arg(i), i);
            // Every other update through the saver that writes its file while the scan runs.
            vdEngine::IDiskSaver* saver =
                files % 2 == 1 ? engine.createStreamingSaver() : engine.createDiskSaver();
            feed(saver, {folder(QStringLiteral("updated"), inner)});
            if (files % 3 == 0)
                saver->setChecksums(checksumRows(files, step));
            change = {QStringLiteral("update-disk"), disk->name(), QString::number(files)};
            say("begin", change);
            engine.compareScan(disk, saver);
            done = engine.updateDisk(disk, &saver, disk->note(), disk->sourcePath());
        } else if (kind < 10 || walk.groups.size() < 3) {
            change = {QStringLiteral("add-group"), QLatin1Char('g') + fresh, nameOf(group)};
            say("begin", change);
            done = addGroup(engine, group, QLatin1Char('g') + fresh) != nullptr;
        } else {
            IGroupItem* moved = walk.groups.at(pick(int(walk.groups.size())));
            if (kind < 11 && !isInside(engine, group, moved)) {
                change = {QStringLiteral("move-group"), moved->name(), nameOf(group)};
                say("begin", change);
                done = engine.moveGroup(group, moved) >= 0;
            } else if (kind == 11) {
                change = {QStringLiteral("delete-group"), moved->name()};
                say("begin", change);
                done = engine.deleteGroup(moved);
            }
        }
        if (done)
            say("done", change);
        else if (!change.isEmpty())
            say("failed", change);
    }
}
