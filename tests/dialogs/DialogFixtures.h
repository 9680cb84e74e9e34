#pragma once

// What the dialog tests share: a real catalogue in a temporary data folder behind the process-wide
// engine, and a way to answer a modal window that a click opens.

#include "acquisition/CFolderScaner.h"
#include "engine/Engine.h"
#include "engine/IDiskSaver.h"
#include "storage/Base.h"
#include "storage/SqliteHandle.h"
#include "tests/engine/EngineFixtures.h"
#include "uikit/AppCatalog.h"
#include "uikit/AppConfig.h"
#include "uikit/IconSet.h"
#include "uikit/SummaryTexts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <functional>
#include <memory>

namespace dialogtest {

// A data folder with its Base folder and a fresh engine over it, installed as the process-wide
// catalogue for the test's life.
class Catalogue
{
public:
    Catalogue()
    {
        QDir(dir.path()).mkdir(QStringLiteral("Base"));
        dataPath = dir.path() + QLatin1Char('/');
        basePath = dataPath + QStringLiteral("Base/");
        static bool iconsLoaded = false;
        if (!iconsLoaded) {
            loadIcons();
            iconsLoaded = true;
        }
        reopen();
    }
    ~Catalogue()
    {
        engine = nullptr;
        catalog = nullptr;
    }
    // A new engine over the same files, as the next start of the program would have.
    void reopen()
    {
        m_engine.reset();
        m_base.reset();
        m_base = std::make_unique<vdBase::Base>(basePath);
        m_engine = std::make_unique<vdEngine::Engine>(*m_base);
        catalog = m_base.get();
        engine = m_engine.get();
    }
    QString contentPath(const QString& name) const { return basePath + name + QStringLiteral(".db"); }
    vdEngine::IDiskItem* addDisk(const QString& name,
                                 const QList<fixtures::Node>& root = {fixtures::file("a")},
                                 vdEngine::IGroupItem* group = nullptr, const QString& note = QString())
    {
        return fixtures::addDisk(*m_engine, group, name, root, note);
    }
    vdEngine::IGroupItem* addGroup(const QString& name, vdEngine::IGroupItem* parent = nullptr)
    {
        return fixtures::addGroup(*m_engine, parent, name);
    }
    // Every later catalogue write fails, as on a full disk or a read-only file.
    void refuseWrites() { proBase::execute(m_base->connection(), "PRAGMA query_only = ON;"); }
    void allowWrites() { proBase::execute(m_base->connection(), "PRAGMA query_only = OFF;"); }

    QTemporaryDir dir;

private:
    std::unique_ptr<vdBase::Base> m_base;
    std::unique_ptr<vdEngine::Engine> m_engine;
};

// Waits (in the event loop) for a modal window other than `under` to appear, then runs `action` on
// it. Used before a click or exec() that opens one.
inline void onNextModal(std::function<void(QWidget*)> action, QWidget* under = nullptr)
{
    // A timer owned by the application, not a closure that holds itself: nothing is left behind once
    // the window is found or the wait gives up.
    auto* poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(10);
    QElapsedTimer elapsed;
    elapsed.start();
    QPointer<QWidget> guard(under);
    QObject::connect(poll, &QTimer::timeout, poll, [=]() {
        QWidget* modal = QApplication::activeModalWidget();
        const bool found = modal && modal != guard.data();
        if (found || elapsed.hasExpired(20000)) {
            poll->stop();
            poll->deleteLater();
        }
        if (found)
            action(modal);
    });
    poll->start();
}

// Answers the next message box with OK and keeps its text.
inline void acceptNextMessageBox(QString* text, QWidget* under = nullptr)
{
    onNextModal(
        [text](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                if (text)
                    *text = box->text();
                box->accept();
            }
        },
        under);
}

inline QPushButton* button(QWidget* dialog, const QString& text)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

// The tool tip shown last (the warnings show theirs at the field).
inline QString toolTipText()
{
    return QToolTip::text();
}

// Waits until `done` holds or the time runs out.
inline bool waitFor(const std::function<bool()>& done, int ms = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QTest::qWait(5);
    }
    return true;
}

// Clicks a button that may start a save on a worker and waits until the dialog's save has ended.
template <class Dialog> bool clickAndWaitForSave(Dialog& dialog, QAbstractButton* button)
{
    button->click();
    return waitFor([&] { return !dialog.isSaving(); });
}

// Writes a file of the given bytes (its folder must exist).
inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Scans `folder` as the new disk dialog does and stores it as `name` at the root; `checksums`: the
// scan reads every file for its checksum.
inline vdEngine::IDiskItem* addScanned(const QString& name, const QString& folder, bool checksums = false)
{
    vdEngine::IDiskSaver* saver = engine->createDiskSaver();
    {
        CFolderScaner scanner(saver, folder);
        scanner.setChecksums(checksums);
        scanner.start();
        scanner.wait();
    }
    vdEngine::IDiskItem* disk = engine->createDisk();
    disk->setName(name);
    disk->setSourcePath(folder);
    engine->applyScan(disk, &saver);
    return engine->addRootDisk(disk) >= 0 ? disk : nullptr;
}

} // namespace dialogtest
