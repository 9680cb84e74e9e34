// The advanced search dialog and the about box.
#include "dialogs/CAboutDlg.h"
#include "dialogs/CSearchAdvancedDlg.h"
#include "engine/SearchOptions.h"
#include "tests/dialogs/DialogFixtures.h"

#include <QCheckBox>

using namespace dialogtest;

class TestSearchAbout : public QObject
{
    Q_OBJECT

private slots:
    void firstUse();
    void keepsLastChoice_data();
    void keepsLastChoice();
    void cancelLeavesOptions();
    void aboutBox();
};

void TestSearchAbout::firstUse()
{
    vdEngine::SearchOptions options;
    CSearchAdvancedDlg dlg(&options);
    QCOMPARE(dlg.windowTitle(), QString("Advanced search"));
    QVERIFY(dlg.disksBox()->isChecked());
    QVERIFY(dlg.foldersBox()->isChecked());
    QVERIFY(dlg.filesBox()->isChecked());
    QVERIFY(!dlg.caseBox()->isChecked());
    QVERIFY(dlg.windowFlags() & Qt::Tool);
}

void TestSearchAbout::keepsLastChoice_data()
{
    QTest::addColumn<bool>("disks");
    QTest::addColumn<bool>("folders");
    QTest::addColumn<bool>("files");
    QTest::addColumn<bool>("caseSensitive");
    QTest::newRow("files only, case") << false << false << true << true;
    QTest::newRow("disks only") << true << false << false << false;
    QTest::newRow("nothing") << false << false << false << false;
}

void TestSearchAbout::keepsLastChoice()
{
    QFETCH(bool, disks);
    QFETCH(bool, folders);
    QFETCH(bool, files);
    QFETCH(bool, caseSensitive);
    vdEngine::SearchOptions options;
    options.text = "kept";
    {
        CSearchAdvancedDlg dlg(&options);
        onNextModal([&](QWidget* w) {
            auto* d = qobject_cast<CSearchAdvancedDlg*>(w);
            QVERIFY(d);
            d->disksBox()->setChecked(disks);
            d->foldersBox()->setChecked(folders);
            d->filesBox()->setChecked(files);
            d->caseBox()->setChecked(caseSensitive);
            button(w, "Search")->click();
        });
        QCOMPARE(dlg.exec(), int(QDialog::Accepted));
    }
    QCOMPARE(options.noDisks, !disks);
    QCOMPARE(options.noFolders, !folders);
    QCOMPARE(options.noFiles, !files);
    QCOMPARE(options.caseSensitive, caseSensitive);
    QCOMPARE(options.text, QString("kept"));
    CSearchAdvancedDlg again(&options);
    QCOMPARE(again.disksBox()->isChecked(), disks);
    QCOMPARE(again.foldersBox()->isChecked(), folders);
    QCOMPARE(again.filesBox()->isChecked(), files);
    QCOMPARE(again.caseBox()->isChecked(), caseSensitive);
}

void TestSearchAbout::cancelLeavesOptions()
{
    vdEngine::SearchOptions options;
    options.noFolders = true;
    CSearchAdvancedDlg dlg(&options);
    onNextModal([](QWidget* w) {
        auto* d = qobject_cast<CSearchAdvancedDlg*>(w);
        d->disksBox()->setChecked(false);
        d->caseBox()->setChecked(true);
        button(w, "Cancel")->click();
    });
    QCOMPARE(dlg.exec(), int(QDialog::Rejected));
    QVERIFY(!options.noDisks);
    QVERIFY(options.noFolders);
    QVERIFY(!options.caseSensitive);
}

void TestSearchAbout::aboutBox()
{
    CAboutDlg dlg;
    QCOMPARE(dlg.windowTitle(), QString("About"));
    QStringList texts;
    for (QLabel* l : dlg.findChildren<QLabel*>())
        texts << l->text();
    QVERIFY(texts.contains("Verdalo"));
    QVERIFY(texts.contains("1.0.2.0"));
    QVERIFY(texts.contains(CAboutDlg::makerName()));
    QVERIFY(!CAboutDlg::makerName().isEmpty());
    bool contactShown = false;
    for (QLineEdit* e : dlg.findChildren<QLineEdit*>())
        contactShown = contactShown || (e->text() == CAboutDlg::contactAddress() && e->isReadOnly());
    QVERIFY(contactShown);
    QVERIFY(QUrl(CAboutDlg::webAddress()).isValid());
    onNextModal([](QWidget* w) { button(w, "Close")->click(); });
    QCOMPARE(dlg.exec(), int(QDialog::Rejected));
}

QTEST_MAIN(TestSearchAbout)
#include "tst_searchabout.moc"
