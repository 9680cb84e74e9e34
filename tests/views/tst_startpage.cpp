// The start page: its links and quick search only ask the main window; an empty quick search does
// nothing; the status line counts the catalogued disks.
#include "RecordingMainWindow.h"
#include "ViewsFixture.h"
#include "views/CStartPage.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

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
    // Enter in the box does not search; only the button does.
    QTest::keyClick(page.searchBox(), Qt::Key_Return);
    QCOMPARE(window.calls, QStringList());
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

QTEST_MAIN(TestStartPage)
#include "tst_startpage.moc"
