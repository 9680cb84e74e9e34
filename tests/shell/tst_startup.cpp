// Start-up: path.ini, the data folder, the settings file, the "No Base found" exit and the language
// the window starts in.
#include "acquisition/DetailExtensions.h"
#include "engine/IEngine.h"
#include "shell/MainWindow.h"
#include "shell/Startup.h"
#include "storage/Base.h"
#include "uikit/AppConfig.h"
#include "uikit/IconSet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>
#include <QTimer>

// The tests call the start-up functions inside this process and then look at the globals these
// set, such as dataPath, uiLanguage and catalog. Those globals keep their values from test to
// test, so a test that depends on one has to set it first. programStartsAndWritesSettings runs the
// real program instead.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls this before each test function and again before each row of a table, so rows
    // do not see one another's files.
    void init();
    void unusableDataFolder_data();
    void unusableDataFolder();
    void usableDataFolder_data();
    void usableDataFolder();
    void perUserPathIni_data();
    void perUserPathIni();
    void firstStart_data();
    void firstStart();
    void firstStartElsewhere_data();
    void firstStartElsewhere();
    void displayName();
    void translationFolder_data();
    void translationFolder();
    void settingsAndLanguage_data();
    void settingsAndLanguage();
    void scanSettings_data();
    void scanSettings();
    void detailExtensions_data();
    void detailExtensions();
    void iconsAreNeverEmpty();
    void doubleSizePictures();
    void programStartsAndWritesSettings();
    void unreadableCatalogueStops_data();
    void unreadableCatalogueStops();

private:
    // Writes the bytes exactly as given, with no line end added, because the length and the last
    // byte matter to the tests. The file is closed on return, so the caller can read it at once. A
    // failed QVERIFY returns from this helper, not from the calling test.
    static void writePathIni(const QString& appFolder, const QByteArray& bytes)
    {
        QFile f(appFolder + "/path.ini");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString configHome() const { return m_home.path() + "/config"; }
    QString dataHome() const { return m_home.path() + "/data"; }

    // Stands in for the user's home: the per-user path.ini and the default data folder live here.
    QTemporaryDir m_home;
};

// Answers every modal box that appears while it lives, with `answer` when the box has that button and
// by accepting it otherwise; keeps what each box showed.
struct BoxWatcher
{
    // A copy of what the box showed, since the box itself may no longer exist when the test looks.
    struct Seen
    {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
    };
    QList<Seen> boxes;
    // NoButton matches no button, so by default a box is accepted.
    QMessageBox::StandardButton answer = QMessageBox::NoButton;
    QTimer timer;

    explicit BoxWatcher(QMessageBox::StandardButton answerWith = QMessageBox::NoButton) : answer(answerWith)
    {
        // A modal box runs its own event loop inside the tested call, and that is where this timer
        // fires. The watcher must therefore exist before the call that may open a box. The timer
        // is a member, so the captured pointer does not outlive the watcher.
        QObject::connect(&timer, &QTimer::timeout, [this] { poll(); });
        timer.start(10);
    }
    void poll()
    {
        // Gives null when no modal widget is up or when it is not a message box; the next tick
        // looks again.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Recorded before the click, because closing the box lets the tested code go on and
        // destroy it.
        boxes.append({box->windowTitle(), box->text(), box->icon()});
        if (QAbstractButton* button = box->button(answer))
            button->click();
        else
            box->accept();
    }
};

// Points the XDG base folders into m_home, so that path.ini and the default data folder are looked
// for there and not in the real user's home.
void TestStartup::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
}

void TestStartup::init()
{
    // Every test starts as a user who never ran the program.
    QFile::remove(dataHome());
    // Some firstStart rows leave a plain file at dataHome(), which the line above removes; on a
    // folder that call merely fails. removeRecursively returns true for a folder that does not
    // exist, so the first run passes as well.
    QVERIFY(QDir(configHome()).removeRecursively());
    QVERIFY(QDir(dataHome()).removeRecursively());
}

void TestStartup::unusableDataFolder_data()
{
    QTest::addColumn<QString>("layout"); // what to create in the temporary folder
    // The code of locateDataFolder: 1 when path.ini cannot be read, 2 when it is too long, 3 when
    // the folder it names has no Base.
    QTest::addColumn<int>("expected");
    QTest::newRow("path.ini is a folder") << "folder" << 1;
    // The path is padded with slashes, which still name the usable folder, so its length is the
    // sole reason for refusal. A path of 20 bytes gets one slash and 240 more, 261 in all.
    QTest::newRow("261 bytes") << "long" << 2;
    QTest::newRow("missing folder") << "missing" << 3;
    QTest::newRow("folder without Base") << "nobase" << 3;
    // The line end counts as part of the name. Were it trimmed, the path would name the usable
    // folder and the result would be 0.
    QTest::newRow("line end after the path") << "newline" << 3;
}

void TestStartup::unusableDataFolder()
{
    QFETCH(QString, layout);
    QFETCH(int, expected);
    QTemporaryDir app;
    // This folder is complete in each layout, so a failure comes from path.ini or from the folder
    // it names.
    const QString data = app.path() + "/data";
    QVERIFY(QDir().mkpath(data + "/Base"));
    QVERIFY(QDir().mkpath(app.path() + "/nobase"));
    if (layout == "long")
        writePathIni(app.path(), data.toUtf8() + "/" + QByteArray(261 - data.toUtf8().size() - 1, '/'));
    else if (layout == "missing")
        writePathIni(app.path(), (app.path() + "/absent").toUtf8());
    else if (layout == "nobase")
        writePathIni(app.path(), (app.path() + "/nobase").toUtf8());
    else if (layout == "folder")
        QVERIFY(QDir().mkpath(app.path() + "/path.ini"));
    else if (layout == "newline")
        writePathIni(app.path(), data.toUtf8() + "\n");

    QCOMPARE(locateDataFolder(app.path()), expected);

    BoxWatcher watcher;
    // prepareStart turns each of the three codes into the same result, 1, after a single error
    // box.
    QCOMPARE(prepareStart(app.path()), 1);
    QCOMPARE(watcher.boxes.size(), 1);
    QCOMPARE(watcher.boxes[0].title, QString("Verdalo"));
    QCOMPARE(watcher.boxes[0].text, QString("No Base found"));
    QCOMPARE(watcher.boxes[0].icon, QMessageBox::Critical);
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
    // The same name as in the row above in other bytes, which are not valid UTF-8. Both spellings
    // have to lead to the same dataPath.
    QTest::newRow("windows-1251 name") << QString::fromUtf8("Данные") << QByteArray("Windows-1251") << "";
    // The path ends at the NUL, so the folder found is "data" and the rest does not count.
    QTest::newRow("text after a NUL is ignored")
        << "data" << QByteArray("UTF-8") << QString(QChar(0)) + "junk";
    // The longest path.ini that is accepted; unusableDataFolder shows that one byte more gives 2.
    QTest::newRow("exactly 260 bytes") << "pad" << QByteArray("UTF-8") << "";
}

void TestStartup::usableDataFolder()
{
    QFETCH(QString, folderName);
    QFETCH(QByteArray, encoding);
    QFETCH(QString, suffix);
    QTemporaryDir app;
    QString data = app.path() + "/" + folderName;
    // Fills the name with as many letters as are missing from 260 bytes: a path of 24 bytes gets
    // 236. The size is taken in UTF-8 because the limit counts bytes, not characters.
    if (folderName == "pad")
        data += QString(260 - data.toUtf8().size(), QChar('p'));
    QVERIFY(QDir().mkpath(data + "/Base"));
    QByteArray bytes = QTextCodec::codecForName(encoding)->fromUnicode(data + suffix);
    if (folderName == "pad")
        QCOMPARE(bytes.size(), 260);
    writePathIni(app.path(), bytes);

    QCOMPARE(locateDataFolder(app.path()), 0);
    // One slash ends the path whether or not path.ini had one, so other code can append a file
    // name directly.
    QCOMPARE(dataPath, data + "/");
    QCOMPARE(basePath, data + "/Base/");
    // No Lang folder stands beside the program here, so the installed place is used. cleanPath
    // resolves the "..": for /tmp/app it gives /tmp/share/verdalo/Lang.
    QCOMPARE(langPath, QDir::cleanPath(app.path() + "/../share/verdalo/Lang") + "/");
    // The leading :: is needed because the test function of the same name hides the global list
    // inside this class.
    QCOMPARE(::detailExtensions, (QStringList{".exe", ".msi"}));
    // The path is used as it stands: a backslash is no separator here.
    if (bytes.size() >= 260)
        return;
    // The backslash adds one byte, which would take the 260-byte row over the limit, so that row
    // has already returned.
    writePathIni(app.path(), (data + "\\").toUtf8());
    // The result is not compared, since no folder of this name was made. dataPath is set even so,
    // and its value is what shows how the backslash was treated.
    locateDataFolder(app.path());
    QCOMPARE(dataPath, data + "\\/");
}

void TestStartup::perUserPathIni_data()
{
    QTest::addColumn<bool>("besideExecutable"); // a path.ini naming "app-data" next to the executable
    QTest::addColumn<QString>("userFolder");    // what the user's path.ini names; empty: no such file
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("dataFolder"); // expected dataPath below the temporary folder
    QTest::newRow("user's path.ini") << false << "user-data" << 0 << "user-data/";
    QTest::newRow("the one beside the executable wins") << true << "user-data" << 0 << "app-data/";
    QTest::newRow("beside the executable only") << true << "" << 0 << "app-data/";
    // A failed lookup still sets dataPath to the folder that was named.
    QTest::newRow("user's names a missing folder") << false << "absent" << 3 << "absent/";
}

void TestStartup::perUserPathIni()
{
    QFETCH(bool, besideExecutable);
    QFETCH(QString, userFolder);
    QFETCH(int, expected);
    QFETCH(QString, dataFolder);
    QTemporaryDir app;
    // Both folders are usable, so when both path.ini files exist, dataPath alone reveals which one
    // was read.
    QVERIFY(QDir().mkpath(app.path() + "/app-data/Base"));
    QVERIFY(QDir().mkpath(app.path() + "/user-data/Base"));
    if (besideExecutable)
        writePathIni(app.path(), (app.path() + "/app-data").toUtf8());
    if (!userFolder.isEmpty()) {
        QCOMPARE(userPathIni(), configHome() + "/verdalo/path.ini");
        QVERIFY(QDir().mkpath(configHome() + "/verdalo"));
        QFile ini(userPathIni());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write((app.path() + "/" + userFolder).toUtf8());
    }

    // True in each row, including the one whose folder is missing: it asks for the file, not for
    // what the file names. This is what keeps the offer to create a folder from appearing.
    QVERIFY(hasPathIni(app.path()));
    QCOMPARE(locateDataFolder(app.path()), expected);
    QCOMPARE(dataPath, app.path() + "/" + dataFolder);

    // No offer to create anything: a named folder that is missing is an error, as before.
    BoxWatcher watcher;
    // prepareStart reports 0 or 1, so code 3 from the lookup becomes 1 here.
    QCOMPARE(prepareStart(app.path()), expected == 0 ? 0 : 1);
    QCOMPARE(watcher.boxes.size(), expected == 0 ? 0 : 1);
    if (expected != 0)
        QCOMPARE(watcher.boxes[0].text, QString("No Base found"));
    QVERIFY(!QDir(dataHome()).exists());
}

void TestStartup::firstStart_data()
{
    QTest::addColumn<int>("answer");          // QMessageBox::StandardButton given to the offer
    QTest::addColumn<bool>("dataHomeIsFile"); // $XDG_DATA_HOME is a file: the folder cannot be made
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("russian"); // the default locale speaks Russian; Lang/ is beside the program
    QTest::newRow("accept") << int(QMessageBox::Yes) << false << 0 << false;
    QTest::newRow("decline") << int(QMessageBox::No) << false << 1 << false;
    QTest::newRow("accept, folder cannot be made") << int(QMessageBox::Yes) << true << 1 << false;
    QTest::newRow("Russian system, decline") << int(QMessageBox::No) << false << 1 << true;
    QTest::newRow("Russian system, folder cannot be made") << int(QMessageBox::Yes) << true << 1 << true;
}

// Covers the offer shown when no path.ini exists. Accepting creates the folder and a per-user
// path.ini; declining or failing must leave neither, so that the question comes again at the next
// start.
void TestStartup::firstStart()
{
    QFETCH(int, answer);
    QFETCH(bool, dataHomeIsFile);
    QFETCH(int, expected);
    QFETCH(bool, russian);
    QTemporaryDir app; // no path.ini beside the executable, none for the user
    // With Lang beside the program, the boxes take their translations from here and not from an
    // installed copy.
    QVERIFY(QDir().mkpath(app.path() + "/Lang"));
    for (const QString& qm : QDir(VERDALO_LANG_DIR).entryList({"*.qm"}))
        QVERIFY(QFile::copy(QString(VERDALO_LANG_DIR) + "/" + qm, app.path() + "/Lang/" + qm));
    uiLanguage = 0; // nothing read yet, as in a new process
    const QLocale previous;
    // While uiLanguage is 0 the default locale decides the language of the boxes, so the test sets
    // that locale itself and does not depend on the machine's.
    QLocale::setDefault(russian ? QLocale(QLocale::Russian, QLocale::Russia)
                                : QLocale(QLocale::English, QLocale::UnitedStates));
    // The guard also runs when a failed check returns early; otherwise a Russian locale would
    // reach the following tests.
    const auto restoreLocale = qScopeGuard([previous] { QLocale::setDefault(previous); });
    // A plain file stands where the data home should be, so no folder can be made below it.
    if (dataHomeIsFile) {
        QFile file(dataHome());
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString folder = dataHome() + "/Verdalo";
    QCOMPARE(defaultDataFolder(), folder);
    QVERIFY(!hasPathIni(app.path()));

    // The one answer serves every box of the run. A box without that button, such as a plain error
    // message, is accepted instead.
    BoxWatcher watcher{QMessageBox::StandardButton(answer)};
    QCOMPARE(prepareStart(app.path()), expected);
    QVERIFY(watcher.boxes.size() >= 1);
    QCOMPARE(watcher.boxes[0].title, QString("Verdalo"));
    QCOMPARE(watcher.boxes[0].icon, QMessageBox::Question);
    QVERIFY2(watcher.boxes[0].text.contains(folder), qPrintable(watcher.boxes[0].text));
    const QString question =
        russian ? QString::fromUtf8("Создать папку данных") : QString("Create the data folder");
    QVERIFY2(watcher.boxes[0].text.contains(question), qPrintable(watcher.boxes[0].text));
    // Quitting is explained before it is chosen.
    const QString quitting =
        russian ? QString::fromUtf8("ничего не создаётся") : QString("nothing is created");
    QVERIFY2(watcher.boxes[0].text.contains(quitting), qPrintable(watcher.boxes[0].text));
    // The translators were the boxes' own: the window starts from its settings.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Cancel"));

    if (expected == 0) {
        QCOMPARE(watcher.boxes.size(), 1);
        QVERIFY(QDir(folder + "/Base").exists());
        QFile ini(configHome() + "/verdalo/path.ini");
        QVERIFY(ini.open(QIODevice::ReadOnly));
        // The written path ends in a slash and has no line end, which the lookup would take as
        // part of the name.
        QCOMPARE(ini.readAll(), (folder + "/").toUtf8());
        QCOMPARE(dataPath, folder + "/");
        QVERIFY(catalog && catalog->isOpen());
        QVERIFY(QFile::exists(folder + "/Base/Verdalo.db_"));
        // The second start finds the folder through the per-user path.ini and asks nothing.
        BoxWatcher second;
        QVERIFY(hasPathIni(app.path()));
        QCOMPARE(locateDataFolder(app.path()), 0);
        QCOMPARE(basePath, folder + "/Base/");
        QCOMPARE(second.boxes.size(), 0);
        return;
    }
    // Declined or failed: no path.ini that would skip the question next time.
    QVERIFY(!QFile::exists(configHome() + "/verdalo/path.ini"));
    // Two boxes when creation fails, the offer and then the error; one when the user declined.
    if (dataHomeIsFile) {
        QCOMPARE(watcher.boxes.size(), 2);
        QCOMPARE(watcher.boxes[1].icon, QMessageBox::Critical);
        QCOMPARE(watcher.boxes[1].text,
                 (russian ? QString::fromUtf8("Не удалось создать ") : QString("Could not create ")) +
                     folder + ".");
    } else {
        QCOMPARE(watcher.boxes.size(), 1);
        QVERIFY(!QDir(folder).exists());
    }
}

void TestStartup::translationFolder_data()
{
    QTest::addColumn<bool>("langBeside");  // bin/Lang exists
    QTest::addColumn<QString>("expected"); // below the temporary prefix
    QTest::newRow("build tree or portable copy") << true << "bin/Lang/";
    QTest::newRow("installed") << false << "share/verdalo/Lang/";
}

// The installed folder exists in both rows, so the first row shows that a Lang folder beside the
// program is preferred when both are present.
void TestStartup::translationFolder()
{
    QFETCH(bool, langBeside);
    QFETCH(QString, expected);
    QTemporaryDir prefix;
    QVERIFY(QDir().mkpath(prefix.path() + "/bin"));
    QVERIFY(QDir().mkpath(prefix.path() + "/share/verdalo/Lang"));
    if (langBeside)
        QVERIFY(QDir().mkpath(prefix.path() + "/bin/Lang"));
    // The argument is the folder of the executable. The :: reaches the global function, which this
    // test's own name hides.
    QCOMPARE(::translationFolder(prefix.path() + "/bin"), prefix.path() + "/" + expected);
}

void TestStartup::settingsAndLanguage_data()
{
    QTest::addColumn<QString>("iniText");
    QTest::addColumn<int>("language");
    // A null string means that no settings file is written at all, unlike an empty one.
    QTest::newRow("no settings file") << QString() << 1;
    QTest::newRow("no State group") << "[Other]\nx=1\n" << 1;
    // 0 is no language of its own and falls back to 1. The device and the number beside it must
    // still survive the later save.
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
    // isNull and not isEmpty: the null row has to start without a file.
    if (!iniText.isNull()) {
        QFile ini(data + "/Verdalo.ini");
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(iniText.toUtf8());
    }

    QCOMPARE(prepareStart(app.path()), 0);
    QVERIFY(catalog && catalog->isOpen());
    QVERIFY(engine);
    // The Base folder was empty, so a new catalogue was created and holds no disks.
    QCOMPARE(engine->diskCount(), 0);
    QVERIFY(QFile::exists(data + "/Base/Verdalo.db_"));
    QCOMPARE(uiLanguage, language);
    {
        // The window lives in its own block and is gone before the settings are read back below.
        MainWindow window;
        QCOMPARE(window.windowTitle(), QString("Verdalo"));
        QCOMPARE(window.language(), language);
        const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
        // The text comes from Qt's own translation context, so this checks that the Qt
        // translations are loaded along with the program's.
        QCOMPARE(cancel, language == 2 ? QString::fromUtf8("Отмена") : QString("Cancel"));
        window.setLanguage(1);
    }
    QSettings saved(data + "/Verdalo.ini", QSettings::IniFormat);
    // 1 in each row, also in the one that started in Russian, because setLanguage(1) was the last
    // change.
    QCOMPARE(saved.value("State/UILang").toInt(), 1);
    // The rows that name the device also set lastIdent to 7, so both values are expected back; the
    // others expect an empty string and 0.
    const bool hadDevice = iniText.contains("sr1");
    QCOMPARE(saved.value("State/LastDevice").toString(), hadDevice ? QString("sr1") : QString());
    QCOMPARE(saved.value("State/lastIdent").toInt(), hadDevice ? 7 : 0);
}

void TestStartup::scanSettings_data()
{
    QTest::addColumn<QString>("iniText");
    QTest::addColumn<bool>("archives");
    QTest::addColumn<qint64>("sizeCap");
    QTest::addColumn<int>("entryCap");
    // The cast comes before the shift, because 4 << 30 does not fit a 32-bit int. The value is
    // 4294967296.
    const qint64 fourGiB = qint64(4) << 30;
    QTest::newRow("nothing set") << QString() << false << fourGiB << 1000000;
    // 1 is the smallest cap accepted. The switch for archives is read from the State group, while
    // the caps stand under Scan.
    QTest::newRow("smallest caps") << "[State]\nArchives=true\n[Scan]\nArchiveSizeCap=1\nArchiveEntryCap=1\n"
                                   << true << qint64(1) << 1;
    // The largest values of the two types. Reading the size through a narrower type would lose it.
    QTest::newRow("largest caps")
        << "[Scan]\nArchiveSizeCap=9223372036854775807\nArchiveEntryCap=2147483647\n"
        << false << qint64(9223372036854775807LL) << 2147483647;
    // A cap that is no positive number must not turn the look off: the default holds.
    QTest::newRow("zero") << "[Scan]\nArchiveSizeCap=0\nArchiveEntryCap=0\n" << false << fourGiB << 1000000;
    QTest::newRow("negative") << "[Scan]\nArchiveSizeCap=-1\nArchiveEntryCap=-1\n"
                              << false << fourGiB << 1000000;
    // The first cap is no number and the second is one more than an int can hold; both fall back
    // to their defaults.
    QTest::newRow("words") << "[Scan]\nArchiveSizeCap=lots\nArchiveEntryCap=2147483648\n"
                           << false << fourGiB << 1000000;
}

void TestStartup::scanSettings()
{
    QFETCH(QString, iniText);
    QFETCH(bool, archives);
    QFETCH(qint64, sizeCap);
    QFETCH(int, entryCap);
    QTemporaryDir app;
    const QString data = app.path() + "/data";
    QVERIFY(QDir().mkpath(data + "/Base"));
    if (!iniText.isNull()) {
        QFile ini(data + "/Verdalo.ini");
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(iniText.toUtf8());
    }
    // Called directly with the folder, so no path.ini is needed.
    QCOMPARE(useDataFolder(data, app.path()), 0);
    QCOMPARE(scanArchives, archives);
    QCOMPARE(archiveSizeCap, sizeCap);
    QCOMPARE(archiveEntryCap, entryCap);
}

void TestStartup::detailExtensions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("matches");
    QTest::newRow("exe") << "setup.exe" << 9 << true;
    QTest::newRow("msi") << "package.msi" << 11 << true;
    // Endings are compared with their case, so a list holding ".exe" does not match ".EXE".
    QTest::newRow("upper-case EXE") << "SETUP.EXE" << 9 << false;
    QTest::newRow("mixed case") << "setup.Exe" << 9 << false;
    QTest::newRow("other ending") << "setup.exe.txt" << 13 << false;
    // Only the first `length` characters count: 9 of them leave "setup.exe", which matches
    // although the whole string ends in ".txt".
    QTest::newRow("length cuts the name") << "setup.exe.txt" << 9 << true;
    QTest::newRow("bare ending") << ".exe" << 4 << true;
    // Shorter than either ending; the comparison must not reach before the start of the name.
    QTest::newRow("too short") << "exe" << 3 << false;
}

// Sets the global list itself, so the result does not depend on which test ran before.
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
    // The list is kept by hand, so an icon added to the set is checked once it is added here too.
    const QList<QIcon*> all = {
        icons.left32,       icons.right32,     icons.searchGo32, icons.cdGo32,        icons.databaseAdd32,
        icons.cdAdd32,      icons.cdAddSome32, icons.note32,     icons.property32,    icons.move32,
        icons.delete32,     icons.cd32,        icons.database32, icons.information32, icons.search32,
        icons.fileCopies32, icons.start16,     icons.search16,   icons.fileCopies16,  icons.cabinet16,
        icons.database16,   icons.cd16,        icons.folder,     icons.drive,         icons.note16};
    for (int i = 0; i < all.size(); ++i) {
        // The pointer is tested before it is used. The number in the message is the position in
        // the list above, counted from 0: "icon 3" is cdGo32.
        QVERIFY2(all[i] && !all[i]->pixmap(16, 16).isNull(), qPrintable(QString("icon %1").arg(i)));
    }
}

void TestStartup::doubleSizePictures()
{
    // Every picture has a rendering at twice its size, so a display scaled to 200 % never shows a
    // blown-up small one.
    const QStringList names = QDir(":/Img/Images").entryList({"*.png"});
    // Counts the pictures compared. Without the check after the loop, an empty resource folder
    // would pass unnoticed.
    int checked = 0;
    for (const QString& name : names) {
        if (name.endsWith("@2x.png"))
            continue;
        // Cuts the four characters of ".png", so "cd_32.png" gives "cd_32", from which both file
        // names are built.
        const QString base = ":/Img/Images/" + name.chopped(4);
        const QImage normal(base + ".png");
        const QImage doubled(base + "@2x.png");
        QVERIFY2(!doubled.isNull(), qPrintable(base + "@2x.png is missing"));
        QCOMPARE(doubled.size(), normal.size() * 2);
        ++checked;
    }
    QVERIFY(checked > 0);

    // The icon set hands out the double-size rendering at device pixel ratio 2: a tool bar (32) and a
    // tree (16) picture.
    loadIcons();
    const QList<QPair<QIcon*, QString>> used = {{icons.cd32, "cd_32"}, {icons.cabinet16, "cabinet2_16"}};
    for (const auto& [icon, name] : used) {
        // The size is the one in the picture's name, in device-independent pixels.
        const int size = name.endsWith("16") ? 16 : 32;
        // At ratio 2 a request for 32 by 32 yields an image of 64 by 64 pixels.
        const QImage drawn = icon->pixmap(QSize(size, size), 2.0)
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Both images are brought to one format first, because images of different formats would
        // not compare as equal.
        const QImage source =
            QImage(":/Img/Images/" + name + "@2x.png").convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(drawn.size(), QSize(2 * size, 2 * size));
        QVERIFY2(drawn == source, qPrintable(name));
    }
}

void TestStartup::programStartsAndWritesSettings()
{
    // The real program, copied next to its own path.ini: it reaches the main window, which writes
    // the settings file once.
    QTemporaryDir app;
    const QString data = app.path() + "/data";
    QVERIFY(QDir().mkpath(data + "/Base"));
    // The copy runs from the temporary folder, so it finds the path.ini written next to it and
    // leaves the build folder alone.
    QVERIFY(QFile::copy(VERDALO_EXECUTABLE, app.path() + "/verdalo"));
    writePathIni(app.path(), data.toUtf8());
    // Without the window program beside it, `verdalo` says so and ends.
    QProcess alone;
    alone.start(app.path() + "/verdalo", {});
    QVERIFY(alone.waitForFinished(20000));
    QCOMPARE(alone.exitCode(), 1);
    QVERIFY2(alone.readAllStandardError().contains("verdalo-window"), "the message names what is missing");
    // The first run ended before touching the data folder, so the settings file awaited below can
    // come only from the second.
    QVERIFY(!QFile::exists(data + "/Verdalo.ini"));
    // With it, `verdalo` becomes the window program.
    QVERIFY(QFile::copy(VERDALO_WINDOW_EXECUTABLE, app.path() + "/verdalo-window"));
    QProcess program;
    program.start(app.path() + "/verdalo", {});
    QVERIFY(program.waitForStarted());
    // Keeps looking for up to 20 seconds, since the program starts in its own time.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(data + "/Verdalo.ini"), 20000);
    QVERIFY(QFile::exists(data + "/Base/Verdalo.db_"));
    // Still running, so the files were written during start-up and not on the way out.
    QCOMPARE(program.state(), QProcess::Running);
    // No one is there to close the window, so the process is ended by force. Waiting for its end
    // comes before the temporary folder is removed.
    program.kill();
    program.waitForFinished();
}

void TestStartup::unreadableCatalogueStops_data()
{
    QTest::addColumn<bool>("cutShort"); // a real catalogue cut to half its size, or bytes of no database
    // The part of the message that follows the file name. It tells a file that is no database from
    // one that is damaged.
    QTest::addColumn<QString>("problem");
    QTest::newRow("random bytes") << false << "is not a database.";
    QTest::newRow("cut short") << true << "cannot be read: database disk image is malformed.";
}

void TestStartup::unreadableCatalogueStops()
{
    QFETCH(bool, cutShort);
    QFETCH(QString, problem);
    QTemporaryDir app;
    const QString data = app.path() + "/data";
    QVERIFY(QDir().mkpath(data + "/Base"));
    writePathIni(app.path(), data.toUtf8());
    const QString file = data + "/Base/Verdalo.db_";
    // 4096 equal bytes carry no SQLite header, so the file is not recognised as a database.
    QByteArray content(4096, '\x5a');
    if (cutShort) {
        {
            // The inner block closes the catalogue before the file is read, so the groups are in
            // it. Their names alone take at least 20000 bytes, so cutting the file in half loses
            // real content.
            vdBase::Base whole(data + "/Base/");
            for (int i = 0; i < 200; ++i) {
                vdBase::vdGroupData group;
                group.name = QString(100, QChar('g'));
                QVERIFY(whole.addGroup(&group, nullptr) > 0);
            }
        }
        QFile catalogue(file);
        QVERIFY(catalogue.open(QIODevice::ReadOnly));
        // The first half keeps the header, so the file still passes for a database and the damage
        // shows only when it is read.
        content = catalogue.readAll().left(catalogue.size() / 2);
    }
    {
        QFile catalogue(file);
        // The block closes the file, so all bytes are on disk before prepareStart opens it.
        QVERIFY(catalogue.open(QIODevice::WriteOnly | QIODevice::Truncate));
        catalogue.write(content);
    }

    BoxWatcher watcher;
    QCOMPARE(prepareStart(app.path()), 1);
    QCOMPARE(watcher.boxes.size(), 1);
    QCOMPARE(watcher.boxes[0].icon, QMessageBox::Critical);
    QVERIFY2(watcher.boxes[0].text.startsWith("The catalogue file " + file + " " + problem),
             qPrintable(watcher.boxes[0].text));
    QVERIFY(watcher.boxes[0].text.contains("stops; the file is left as it is."));
    // Nothing written: the file as it was, no journal, no settings.
    QFile catalogue(file);
    QVERIFY(catalogue.open(QIODevice::ReadOnly));
    QCOMPARE(catalogue.readAll(), content);
    // Hidden files are listed too, so a journal left beside the catalogue would show up in the
    // comparison.
    QCOMPARE(QDir(data + "/Base").entryList(QDir::Files | QDir::Hidden), QStringList{"Verdalo.db_"});
    QVERIFY(!QFile::exists(data + "/Verdalo.ini"));
}

void TestStartup::firstStartElsewhere_data()
{
    // An empty pick stands for a cancelled folder chooser, after which the offer appears again.
    QTest::addColumn<QStringList>("picks"); // what the folder chooser gives, one per offer
    QTest::addColumn<int>("expected");
    QTest::newRow("a folder picked") << QStringList{"chosen"} << 0;
    QTest::newRow("a new folder inside one") << QStringList{"chosen/deeper"} << 0;
    // Two offers in all: the first leads to the cancelled chooser, the second is answered with
    // Quit, hence 1.
    QTest::newRow("cancelled, then quit") << QStringList{""} << 1;
    QTest::newRow("cancelled, then picked") << QStringList{"", "chosen"} << 0;
}

void TestStartup::firstStartElsewhere()
{
    QFETCH(QStringList, picks);
    QFETCH(int, expected);
    QTemporaryDir app;
    QTemporaryDir elsewhere;
    // Fixes the boxes to English, because the buttons are found and compared by their English
    // text.
    uiLanguage = 1;
    int offers = 0;
    QStringList buttons;
    // Clicks "Choose Another Folder" while picks are left, then Quit.
    QTimer timer;
    // The lambda holds references to locals declared before the timer, so the timer is destroyed
    // first and cannot fire into dead variables.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Emptied for each box, so the labels checked at the end are those of the last offer.
        buttons.clear();
        for (QAbstractButton* button : box->buttons())
            buttons << button->text();
        QAbstractButton* choose = nullptr;
        for (QAbstractButton* button : box->buttons())
            if (button->text().contains("Another Folder"))
                choose = button;
        // Inside the lambda a failed check returns from the lambda alone; the box then stays open
        // and the next tick tries again.
        QVERIFY(choose);
        // Creating the default folder stays the default button, also when the offer is repeated
        // after a cancelled choice.
        QCOMPARE(box->standardButton(box->defaultButton()), QMessageBox::Yes);
        // Counted before the comparison. With one pick, offer 1 opens the chooser and offer 2
        // would click Quit; with two picks, offers 1 and 2 both open it.
        ++offers;
        (offers <= picks.size() ? choose : box->button(QMessageBox::No))->click();
    });
    timer.start(10);
    int chooserCalls = 0;
    // Takes the place of the folder dialog and returns an empty string for a cancelled choice.
    const DataFolderChooser chooser = [&] {
        // value() gives an empty string past the end of the list, so one call too many appears as
        // a wrong count below and not as a crash.
        const QString pick = picks.value(chooserCalls++);
        return pick.isEmpty() ? QString() : elsewhere.path() + "/" + pick;
    };
    QCOMPARE(prepareStart(app.path(), chooser), expected);
    QCOMPARE(chooserCalls, picks.size());
    QVERIFY2(buttons.contains("&Create") && buttons.contains("&Quit"), qPrintable(buttons.join(",")));
    // Holds for each row: choosing another folder or quitting must not create the default one.
    QVERIFY(!QDir(defaultDataFolder()).exists());
    if (expected == 1) {
        QVERIFY(!QFile::exists(configHome() + "/verdalo/path.ini"));
        // The chooser was cancelled, so the temporary folder has to be as empty as it began.
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{});
        return;
    }
    // The last pick is the one accepted. None of the picked folders exists beforehand, so
    // "chosen/deeper" shows that the parent is created as well.
    const QString folder = elsewhere.path() + "/" + picks.last();
    QVERIFY(QDir(folder + "/Base").exists());
    QFile ini(configHome() + "/verdalo/path.ini");
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QCOMPARE(ini.readAll(), (folder + "/").toUtf8());
    QCOMPARE(dataPath, folder + "/");
    QVERIFY(QFile::exists(folder + "/Base/Verdalo.db_"));
}

void TestStartup::displayName()
{
    nameApplication();
    QCOMPARE(QGuiApplication::applicationDisplayName(), QString("Verdalo"));
    QCOMPARE(QCoreApplication::applicationName(), QString("verdalo"));
}

// Creates a full application object before the tests run, which the message boxes, the main window
// and the icons need.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
