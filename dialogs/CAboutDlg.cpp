/*
 * Builds a small fixed dialog in its constructor and has nothing to load or save. The three static
 * getters return texts fixed at compile time, and the constructor and the web button read them
 * through these getters, so the address shown and the page opened follow the build's settings.
 */
#include "dialogs/CAboutDlg.h"

#include "dialogs/DialogLook.h"

#include <QDesktopServices>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

#ifndef VERDALO_MAKER_NAME
// Used only when the build defines no value. A value from the build must expand to a quoted string
// literal, because QStringLiteral accepts nothing else.
#define VERDALO_MAKER_NAME "Verdalo developers"
#endif
#ifndef VERDALO_CONTACT_ADDRESS
#define VERDALO_CONTACT_ADDRESS "verdalo@example.org"
#endif
#ifndef VERDALO_WEB_ADDRESS
#define VERDALO_WEB_ADDRESS "https://example.org/verdalo"
#endif

QString CAboutDlg::makerName()
{
    return QStringLiteral(VERDALO_MAKER_NAME);
}

QString CAboutDlg::contactAddress()
{
    return QStringLiteral(VERDALO_CONTACT_ADDRESS);
}

QString CAboutDlg::webAddress()
{
    return QStringLiteral(VERDALO_WEB_ADDRESS);
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    dialogLook::prepare(this);
    setWindowTitle(tr("About", "О программе"));

    auto* picture = dialogLook::makePicture(QStringLiteral(":/Img/Images/information_32.png"), 32, this);
    picture->setFixedWidth(36);
    auto* product = new QLabel(QStringLiteral("Verdalo"), this);
    auto* version = new QLabel(QStringLiteral("1.0.2.0"), this);
    QFont big = product->font();
    big.setWeight(QFont::Bold);
    big.setPointSize(big.pointSize() + 4);
    product->setFont(big);
    version->setFont(big);
    auto* contact = dialogLook::makeReadOnlyField(this, contactAddress());
    // A line edit does not widen to fit its text, so the width is measured: an address 150 pixels
    // wide gets at least 162.
    contact->setMinimumWidth(contact->fontMetrics().horizontalAdvance(contactAddress()) + 12);

    auto* web = new QPushButton(tr("Visit on the Web", "посетить страницу в Интернет"), this);
    auto* close = new QPushButton(tr("Close", "Закрыть"), this);
    close->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(web);
    buttons->addStretch();
    buttons->addWidget(close);

    auto* grid = new QGridLayout(this);
    grid->setSpacing(10);
    grid->addWidget(picture, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(product, 0, 1);
    grid->addWidget(version, 0, 2);
    grid->addWidget(new QLabel(tr("Author", "Автор"), this), 1, 1);
    auto* maker = new QLabel(this);
    // Shows the build's maker name literally, even if it contains characters that a label would
    // take for markup.
    maker->setTextFormat(Qt::PlainText);
    maker->setText(makerName());
    grid->addWidget(maker, 1, 2);
    grid->addWidget(dialogLook::labelField(new QLabel(QStringLiteral("e-mail"), this), contact), 2, 1);
    grid->addWidget(contact, 2, 2);
    // Row 3 holds no widget; it is a 15 pixel gap above the line.
    grid->setRowMinimumHeight(3, 15);
    grid->addWidget(dialogLook::makeLine(this), 4, 0, 1, 3);
    grid->addLayout(buttons, 5, 0, 1, 3);
    grid->setColumnStretch(2, 1);

    connect(web, &QPushButton::clicked, this, &CAboutDlg::on_commandWeb);
    connect(close, &QPushButton::clicked, this, &CAboutDlg::on_commandClose);

    resize(320, 100);
    dialogLook::present(this);
    // With the focus here, Space closes the box as well as Enter.
    close->setFocus();
}

void CAboutDlg::on_commandWeb()
{
    QDesktopServices::openUrl(QUrl(webAddress()));
}

void CAboutDlg::on_commandClose()
{
    reject();
}
