#pragma once

#include <QFrame>
#include <QList>

class IMainWindow;
class QLabel;
class QLineEdit;
class QPushButton;

// The start page: links to the search, the saved files and the disk set, and a quick search that
// Enter or the button starts. Its texts follow the interface language as it switches. GUI thread
// only.
class CStartPage : public QFrame
{
    Q_OBJECT

public:
    explicit CStartPage(IMainWindow* mainWindow, QWidget* parent = nullptr);

    // The number of catalogued disks to the status line.
    void updateStatus();

    QLineEdit* searchBox() const { return m_text; }
    QPushButton* quickSearchButton() const { return m_quickSearch; }

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void onLink_search(const QString& link);
    void onClick_search();
    void onLink_savedFiles(const QString& link);
    void onLink_someDisks(const QString& link);

private:
    // Every text of the page in the interface language of the moment.
    void retranslate();

    QLabel* m_heading;
    QLabel* m_searchIcon;
    QLabel* m_searchLink;
    QLineEdit* m_text;
    QPushButton* m_quickSearch;
    QLabel* m_savedFilesIcon;
    QLabel* m_savedFilesLink;
    QLabel* m_someDisksIcon;
    QLabel* m_someDisksLink;
    IMainWindow* m_mainWindow;
};
