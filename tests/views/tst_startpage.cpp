// The start page: its links and quick search only ask the main window; Enter in the box searches
// as the button does; an empty quick search does nothing; the status line counts the catalogued
// disks; every text follows a language switch, also while the page is hidden.
#include "RecordingMainWindow.h"
#include "ViewsFixture.h"
#include "views/CStartPage.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

using namespace fixtures;

class TestStartPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void quickSearch_data();
    void quickSearch();
    void links();
    void diskCountStatus();
    void languageSwitch();

private:
    QTemporaryDir m_dir;
};

void TestStartPage::initTestCase()
{
    QVERIFY(views::startCatalogue(m_dir));
}

void TestStartPage::quickSearch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("text") << "photo" << QStringList{"showSearch:photo"};
    QTest::newRow("blank is a text") << " " << QStringList{"showSearch: "};
}

void TestStartPage::quickSearch()
{
    QFETCH(QString, text);
    QFETCH(QStringList, calls);
    RecordingMainWindow window;
    CStartPage page(&window);
    page.searchBox()->setText(text);
    // Enter in the box searches at once, as the button does.
    QTest::keyClick(page.searchBox(), Qt::Key_Return);
    QCOMPARE(window.calls, calls);
    window.calls.clear();
    page.quickSearchButton()->click();
    QCOMPARE(window.calls, calls);
    QVERIFY(window.statuses.isEmpty());
}

void TestStartPage::links()
{
    RecordingMainWindow window;
    CStartPage page(&window);
    QStringList texts;
    for (QLabel* label : page.findChildren<QLabel*>()) {
        if (label->text().startsWith("<a href")) {
            texts << label->text();
            QVERIFY(!label->accessibleName().isEmpty());
            emit label->linkActivated("url");
        }
    }
    QCOMPARE(texts, QStringList({"<a href=url >Search</a>", "<a href=url >Saved Files</a>",
                                 "<a href=url >Add some Disks</a>"}));
    // The Search link shows the page without searching anything.
    QCOMPARE(window.calls, QStringList({"showSearch:", "showSavedFiles", "addSomeDisks"}));
}

void TestStartPage::diskCountStatus()
{
    RecordingMainWindow window;
    CStartPage page(&window);
    page.updateStatus();
    QCOMPARE(window.status(), QString("There are no disk in base"));
    QVERIFY(addDisk(*engine, nullptr, "one", {file("x")}));
    page.updateStatus();
    QCOMPARE(window.status(), QString("Total Disks in base: 1"));
}

void TestStartPage::languageSwitch()
{
    RecordingMainWindow window;
    CStartPage page(&window); // never shown: a hidden page follows the switch too
    const auto texts = [&page] {
        QStringList all;
        for (QLabel* label : page.findChildren<QLabel*>())
            if (!label->text().isEmpty())
                all << label->text() << label->accessibleName();
        all << page.quickSearchButton()->text() << page.searchBox()->accessibleName();
        all.removeAll(QString());
        return all;
    };
    const QStringList english = texts();
    QVERIFY(english.contains("Commands"));
    QTranslator russian;
    QVERIFY(russian.load("Verdalo_ru", VERDALO_LANG_DIR));
    QCoreApplication::installTranslator(&russian);
    QCoreApplication::processEvents(); // the window's widgets hear of the switch by a posted event
    const QStringList inRussian = texts();
    page.updateStatus();
    const QString status = window.status();
    QCoreApplication::removeTranslator(&russian);
    QCoreApplication::processEvents();
    QVERIFY(inRussian.contains("Команды"));
    QVERIFY(inRussian.contains("Быстрый поиск"));
    QVERIFY(inRussian.contains("<a href=url >Добавить несколько дисков</a>"));
    QVERIFY(inRussian.contains("Добавить несколько дисков")); // the link's accessible name
    QVERIFY(inRussian.contains("Текст быстрого поиска"));
    for (const QString& text : english)
        QVERIFY2(!inRussian.contains(text), qPrintable(text));
    QVERIFY(status.startsWith("В базе") || status.startsWith("Всего"));
    QCOMPARE(texts(), english);
}

QTEST_MAIN(TestStartPage)
#include "tst_startpage.moc"
