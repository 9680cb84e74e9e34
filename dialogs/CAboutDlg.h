#pragma once

#include <QDialog>

// The Help menu's about box: product, version, maker and contact, and a button for the product's
// web page. The maker's name, contact and web addresses are settings of the build.
class CAboutDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    static QString makerName();
    static QString contactAddress();
    static QString webAddress();

private slots:
    void on_commandWeb();
    void on_commandClose();
};
