// Start-up: path.ini, the data folder, the settings file, the "No Base found" exit and the language
// the window starts in.
#include "acquisition/DetailExtensions.h"
#include "engine/IEngine.h"
#include "shell/AppConfig.h"
#include "shell/IconSet.h"
#include "shell/MainWindow.h"
#include "shell/Startup.h"
#include "storage/Base.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>
#include <QTimer>

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void unusableDataFolder_data();
    void unusableDataFolder();
    void usableDataFolder_data();
    void usableDataFolder();
    void settingsAndLanguage_data();
    void settingsAndLanguage();
    void detailExtensions_data();
    void detailExtensions();
    void iconsAreNeverEmpty();
    void programStartsAndWritesSettings();

private:
    static void writePathIni(const QString& appFolder, const QByteArray& bytes)
    {
        QFile f(appFolder + "/path.ini");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

// Runs the real start-up and answers the modal box it may show; returns the box's texts.
struct BoxWatcher
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool seen = false;

    void arm()
    {
        QTimer::singleShot(0, [this] { poll(); });
    }
    void poll()
    {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen = true;
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            box->accept();
            return;
        }
        QTimer::singleShot(10, [this] { poll(); });
    }
};

void TestStartup::unusableDataFolder_data()
{
    QTest::addColumn<QString>("layout"); // what to create in the temporary folder
    QTest::addColumn<int>("expected");
    QTest::newRow("no path.ini") << "none" << 1;
    QTest::newRow("261 bytes") << "long" << 2;
    QTest::newRow("missing folder") << "missing" << 3;
    QTest::newRow("folder without Base") << "nobase" << 3;
    QTest::newRow("line end after the path") << "newline" << 3;
}

void TestStartup::unusableDataFolder()
{
    QFETCH(QString, layout);
    QFETCH(int, expected);
    QTemporaryDir app;
    const QString data = app.path() + "/data";
    QVERIFY(QDir().mkpath(data + "/Base"));
    QVERIFY(QDir().mkpath(app.path() + "/nobase"));
    if (layout == "long")
        writePathIni(app.path(), data.toUtf8() + "/" + QByteArray(261 - data.toUtf8().size() - 1, '/'));
    else if (layout == "missing")
        writePathIni(app.path(), (app.path() + "/absent").toUtf8());
    else if (layout == "nobase")
        writePathIni(app.path(), (app.path() + "/nobase").toUtf8());
    else if (layout == "newline")
        writePathIni(app.path(), data.toUtf8() + "\n");

    QCOMPARE(locateDataFolder(app.path()), expected);

    BoxWatcher watcher;
    watcher.arm();
    QCOMPARE(prepareStart(app.path()), 1);
    QVERIFY(watcher.seen);
    QCOMPARE(watcher.title, QString("Verdalo"));
    QCOMPARE(watcher.text, QString("No Base found"));
    QCOMPARE(watcher.icon, QMessageBox::Critical);
    // Nothing is created on the way out.
    QVERIFY(!QDir(app.path() + "/nobase/Base").exists());
    QVERIFY(!QFile::exists(app.path() + "/nobase/Verdalo.ini"));
    QVERIFY(!QFile::exists(data + "/Verdalo.ini"));
}

void TestStartup::usableDataFolder_data()
{
    QTest::addColumn<QString>("folderName");  // the data folder, created under the temporary folder
    QTest::addColumn<QByteArray>("encoding"); // how path.ini spells it
    QTest::addColumn<QString>("suffix");      // appended to the path in path.ini
    QTest::newRow("no final slash") << "data" << QByteArray("UTF-8") << "";
    QTest::newRow("final slash") << "data" << QByteArray("UTF-8") << "/";
    QTest::newRow("utf-8 name") << QString::fromUtf8("Данные") << QByteArray("UTF-8") << "";
    QTest::newRow("windows-1251 name") << QString::fromUtf8("Данные") << QByteArray("Windows-1251") << "";
    QTest::newRow("text after a NUL is ignored")
        << "data" << QByteArray("UTF-8") << QString(QChar(0)) + "junk";
    QTest::newRow("exactly 260 bytes") << "pad" << QByteArray("UTF-8") << "";
}

void TestStartup::usableDataFolder()
{
    QFETCH(QString, folderName);
    QFETCH(QByteArray, encoding);
    QFETCH(QString, suffix);
    QTemporaryDir app;
    QString data = app.path() + "/" + folderName;
    if (folderName == "pad")
        data += QString(260 - data.toUtf8().size(), QChar('p'));
    QVERIFY(QDir().mkpath(data + "/Base"));
    QByteArray bytes = QTextCodec::codecForName(encoding)->fromUnicode(data + suffix);
    if (folderName == "pad")
        QCOMPARE(bytes.size(), 260);
    writePathIni(app.path(), bytes);

    QCOMPARE(locateDataFolder(app.path()), 0);
    QCOMPARE(dataPath, data + "/");
    QCOMPARE(basePath, data + "/Base/");
    QCOMPARE(langPath, app.path() + "/Lang/");
    QCOMPARE(::detailExtensions, (QStringList{".exe", ".msi"}));
    // The path is used as it stands: a backslash is no separator here.
    if (bytes.size() >= 260)
        return;
    writePathIni(app.path(), (data + "\\").toUtf8());
    locateDataFolder(app.path());
    QCOMPARE(dataPath, data + "\\/");
}

void TestStartup::settingsAndLanguage_data()
{
    QTest::addColumn<QString>("iniText");
    QTest::addColumn<int>("language");
    QTest::newRow("no settings file") << QString() << 1;
    QTest::newRow("no State group") << "[Other]\nx=1\n" << 1;
    QTest::newRow("UILang 0") << "[State]\nUILang=0\nLastDevice=sr1\nlastIdent=7\n" << 1;
    QTest::newRow("Russian") << "[State]\nUILang=2\nLastDevice=sr1\nlastIdent=7\n" << 2;
}

void TestStartup::settingsAndLanguage()
{
    QFETCH(QString, iniText);
    QFETCH(int, language);
    QTemporaryDir app;
    const QString data = app.path() + "/data";
    QVERIFY(QDir().mkpath(data + "/Base"));
    QVERIFY(QDir().mkpath(app.path() + "/Lang"));
    for (const QString& qm : QDir(VERDALO_LANG_DIR).entryList({"*.qm"}))
        QVERIFY(QFile::copy(QString(VERDALO_LANG_DIR) + "/" + qm, app.path() + "/Lang/" + qm));
    writePathIni(app.path(), data.toUtf8());
    if (!iniText.isNull()) {
        QFile ini(data + "/Verdalo.ini");
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(iniText.toUtf8());
    }

    QCOMPARE(prepareStart(app.path()), 0);
    QVERIFY(catalog && catalog->isOpen());
    QVERIFY(engine);
    QCOMPARE(engine->diskCount(), 0);
    QVERIFY(QFile::exists(data + "/Base/Verdalo.db_"));
    QCOMPARE(uiLanguage, language);
    {
        MainWindow window;
        QCOMPARE(window.windowTitle(), QString("Verdalo"));
        QCOMPARE(window.language(), language);
        const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
        QCOMPARE(cancel, language == 2 ? QString::fromUtf8("Отмена") : QString("Cancel"));
        window.setLanguage(1);
    }
    QSettings saved(data + "/Verdalo.ini", QSettings::IniFormat);
    QCOMPARE(saved.value("State/UILang").toInt(), 1);
    const bool hadDevice = iniText.contains("sr1");
    QCOMPARE(saved.value("State/LastDevice").toString(), hadDevice ? QString("sr1") : QString());
    QCOMPARE(saved.value("State/lastIdent").toInt(), hadDevice ? 7 : 0);
}

void TestStartup::detailExtensions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("matches");
    QTest::newRow("exe") << "setup.exe" << 9 << true;
    QTest::newRow("msi") << "package.msi" << 11 << true;
    QTest::newRow("upper-case EXE") << "SETUP.EXE" << 9 << false;
    QTest::newRow("mixed case") << "setup.Exe" << 9 << false;
    QTest::newRow("other ending") << "setup.exe.txt" << 13 << false;
    QTest::newRow("length cuts the name") << "setup.exe.txt" << 9 << true;
    QTest::newRow("bare ending") << ".exe" << 4 << true;
    QTest::newRow("too short") << "exe" << 3 << false;
}

void TestStartup::detailExtensions()
{
    QFETCH(QString, name);
    QFETCH(int, length);
    QFETCH(bool, matches);
    ::detailExtensions = {".exe", ".msi"};
    QCOMPARE(hasDetailExtension(name, length), matches);
}

void TestStartup::iconsAreNeverEmpty()
{
    loadIcons();
    const QList<QIcon*> all = {
        icons.left32,       icons.right32,     icons.searchGo32, icons.cdGo32,        icons.databaseAdd32,
        icons.cdAdd32,      icons.cdAddSome32, icons.note32,     icons.property32,    icons.move32,
        icons.delete32,     icons.cd32,        icons.database32, icons.information32, icons.search32,
        icons.fileCopies32, icons.start16,     icons.search16,   icons.fileCopies16,  icons.cabinet16,
        icons.database16,   icons.cd16,        icons.folder,     icons.drive,         icons.note16};
    for (int i = 0; i < all.size(); ++i) {
        QVERIFY2(all[i] && !all[i]->pixmap(16, 16).isNull(), qPrintable(QString("icon %1").arg(i)));
    }
}

void TestStartup::programStartsAndWritesSettings()
{
    // The real program, copied next to its own path.ini: it reaches the main window, which writes
    // the settings file once.
    QTemporaryDir app;
    const QString data = app.path() + "/data";
    QVERIFY(QDir().mkpath(data + "/Base"));
    QVERIFY(QFile::copy(VERDALO_EXECUTABLE, app.path() + "/verdalo"));
    writePathIni(app.path(), data.toUtf8());
    QProcess program;
    program.start(app.path() + "/verdalo", {});
    QVERIFY(program.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(data + "/Verdalo.ini"), 20000);
    QVERIFY(QFile::exists(data + "/Base/Verdalo.db_"));
    QCOMPARE(program.state(), QProcess::Running);
    program.kill();
    program.waitForFinished();
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
