/*
 * Lays out a white, framed page of icon and link rows and hands each activation to the main
 * window, so the page itself neither searches nor opens anything. The constructor creates the
 * widgets without texts, lets retranslate() fill them, and only then arranges and connects them. A
 * language change runs retranslate() again on the same widgets. The quick search button and Enter
 * share one slot that passes the typed text, while the search link passes an empty one.
 */
#include "views/CStartPage.h"

#include "engine/IEngine.h"
#include "uikit/AppCatalog.h"
#include "uikit/IMainWindow.h"
#include "uikit/IconSet.h"
#include "uikit/SummaryTexts.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const char* const headingStyle = "QLabel { color: #79B933; font: 22px; }";
const char* const linkStyle = "QLabel { font: 16px; }";
const char* const textBoxStyle = "QLineEdit {  border: 1px solid gray;border-radius: 5px;padding: 0 "
                                 "8px;selection-background-color:darkgray;height:26px;font-size:15px;}";

// The size is fixed before the icon is looked at, so a null icon leaves a blank 32 by 32 label and
// the row keeps its shape.
QLabel* iconLabel(QWidget* parent, const QIcon* icon)
{
    auto* label = new QLabel(parent);
    label->setFixedSize(32, 32);
    if (icon)
        label->setPixmap(icon->pixmap(32, 32));
    return label;
}

// A rich-text link that Tab reaches and Enter or Space follows; retranslate() gives its text.
QLabel* linkLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setStyleSheet(QLatin1String(linkStyle));
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Comes after the interaction flags because setTextInteractionFlags() changes the focus policy
    // itself.
    label->setFocusPolicy(Qt::StrongFocus);
    return label;
}

void setLinkText(QLabel* label, const QString& text)
{
    // The href only makes the text a link that emits linkActivated; the slots ignore its value.
    // Escaping keeps a translation's own characters out of the markup: "A & B" goes in as "A &amp;
    // B" and shows as typed. The accessible name takes the plain text, since it needs no tags.
    label->setText(QStringLiteral("<a href=url >%1</a>").arg(text.toHtmlEscaped()));
    label->setAccessibleName(text);
}

} // namespace

CStartPage::CStartPage(IMainWindow* mainWindow, QWidget* parent) : QFrame(parent), m_mainWindow(mainWindow)
{
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Sunken);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // Without this the palette's white Window colour would not be painted, as a child widget lets
    // its parent's background show through.
    setAutoFillBackground(true);

    m_heading = new QLabel(this);
    m_heading->setStyleSheet(QLatin1String(headingStyle));
    m_searchIcon = iconLabel(this, icons.search32);
    m_searchLink = linkLabel(this);
    m_text = new QLineEdit(this);
    m_text->setStyleSheet(QLatin1String(textBoxStyle));
    m_quickSearch = new QPushButton(this);
    m_savedFilesIcon = iconLabel(this, icons.fileCopies32);
    m_savedFilesLink = linkLabel(this);
    m_someDisksIcon = iconLabel(this, icons.cdAddSome32);
    m_someDisksLink = linkLabel(this);
    // Needs every label, box and button above to exist, because it dereferences them.
    retranslate();

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->addWidget(m_heading, 0, 0, 1, 3, Qt::AlignLeft);
    // Rows 1, 5 and 7 hold no widgets and serve as gaps between the groups.
    grid->setRowMinimumHeight(1, 14);
    grid->addWidget(m_searchIcon, 2, 1, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(m_searchLink, 2, 2);
    grid->addWidget(m_text, 3, 2);
    grid->addWidget(m_quickSearch, 4, 2, Qt::AlignLeft | Qt::AlignTop);
    grid->setRowMinimumHeight(5, 28);
    grid->addWidget(m_savedFilesIcon, 6, 1, Qt::AlignLeft | Qt::AlignBottom);
    grid->addWidget(m_savedFilesLink, 6, 2);
    grid->setRowMinimumHeight(7, 28);
    grid->addWidget(m_someDisksIcon, 8, 1, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(m_someDisksLink, 8, 2);
    // The empty row 9 takes the spare height, which keeps the commands at the top. Likewise the
    // empty column 5 shares the spare width with column 2, so the text box does not stretch across
    // the whole page.
    grid->setRowStretch(9, 1);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(5, 1);

    connect(m_searchLink, &QLabel::linkActivated, this, &CStartPage::onLink_search);
    connect(m_quickSearch, &QPushButton::clicked, this, &CStartPage::onClick_search);
    // A user who typed a name and pressed Enter expects the search to start.
    connect(m_text, &QLineEdit::returnPressed, this, &CStartPage::onClick_search);
    connect(m_savedFilesLink, &QLabel::linkActivated, this, &CStartPage::onLink_savedFiles);
    connect(m_someDisksLink, &QLabel::linkActivated, this, &CStartPage::onLink_someDisks);
}

void CStartPage::retranslate()
{
    m_heading->setText(tr("Commands", "Команды"));
    setLinkText(m_searchLink, tr("Search", "Поиск"));
    m_text->setAccessibleName(tr("Quick search text", "Текст быстрого поиска"));
    m_text->setPlaceholderText(tr("Name or part of a name", "Имя или часть имени"));
    m_quickSearch->setText(tr("Quick Search", "Быстрый поиск"));
    setLinkText(m_savedFilesLink, tr("Saved Files", "Сохранённые файлы"));
    setLinkText(m_someDisksLink, tr("Add some Disks", "Добавить несколько дисков"));
}

void CStartPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    // The base class gets every change event, including the language change handled above.
    QFrame::changeEvent(event);
}

void CStartPage::updateStatus()
{
    m_mainWindow->setStatusText(diskCountText(engine->diskCount()));
}

void CStartPage::onLink_search(const QString&)
{
    m_mainWindow->showSearch(QString());
}

void CStartPage::onClick_search()
{
    // Only a zero-length text is ignored; a single space counts as text and is passed on
    // untrimmed.
    if (!m_text->text().isEmpty())
        m_mainWindow->showSearch(m_text->text());
}

void CStartPage::onLink_savedFiles(const QString&)
{
    m_mainWindow->showSavedFiles();
}

void CStartPage::onLink_someDisks(const QString&)
{
    m_mainWindow->addSomeDisks();
}
