#pragma once

#include <QDialog>

class QCheckBox;

namespace vdEngine {
struct SearchOptions;
}

// Chooses the domain (disks, folders, files) and the letter case of an advanced search. The
// options belong to the search page, which keeps them between searches; Search writes the choice
// into them.
class CSearchAdvancedDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CSearchAdvancedDlg(vdEngine::SearchOptions* options, QWidget* parent = nullptr);

    QCheckBox* disksBox() const { return m_disks; }
    QCheckBox* foldersBox() const { return m_folders; }
    QCheckBox* filesBox() const { return m_files; }
    QCheckBox* caseBox() const { return m_case; }

private slots:
    void onClick_runButton();
    void onClick_cancelButton();

private:
    vdEngine::SearchOptions* m_options;
    QCheckBox* m_disks;
    QCheckBox* m_folders;
    QCheckBox* m_files;
    QCheckBox* m_case;
};
