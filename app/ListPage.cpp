/*
 * Builds a browse page around one list and leads the ways of choosing a row into one signal. A
 * cell click or Enter clicks the hidden go-on button, whose clicked() becomes goOnRequested();
 * Escape clicks the back button instead. The header's text is read through a pointer to a member
 * of the captions, so it is looked up again when either the captions or the chosen member changes.
 */
#include "app/ListPage.h"

namespace vitrana {

ListPage::ListPage(ControlSheet sheet, const Names &names, HeaderCaption headerCaption, QWidget *parent)
    : BrowsePage(sheet, QStringLiteral(":/images/browse.png"), parent), m_headerCaption(headerCaption)
{
    m_header = new PictureButton(QStringLiteral("button_header"), this);
    m_header->setObjectName(QLatin1String(names.header));
    m_header->setGeometry(370, 135, 261, 53);
    m_header->setFont(designFont(QStringLiteral("MS Sans Serif"), 29, true));
    m_header->setCursor(Qt::ArrowCursor);
    // A label in a button's clothes: it takes no clicks.
    m_header->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_header->setFocusPolicy(Qt::NoFocus);

    m_list = new DataAwareList(this);
    m_list->setObjectName(QLatin1String(names.list));
    m_list->setProperty("viewName", QLatin1String(names.view));
    m_list->setGeometry(190, 190, 660, 360);
    m_list->setFont(designFont(QStringLiteral("MS Sans Serif"), 19));

    m_goOn = new QPushButton(this);
    m_goOn->setObjectName(QLatin1String(names.goOn));
    m_goOn->move(names.goOnPlace);
    // Hidden but left enabled: click() does nothing on a disabled button, and choosing a row would
    // then lead nowhere.
    m_goOn->hide();

    connect(m_list, &DataAwareList::cellClicked, m_goOn, &QAbstractButton::click);
    connect(m_list, &DataAwareList::enterPressed, m_goOn, &QAbstractButton::click);
    connect(m_list, &DataAwareList::escapePressed, backButton(), &QAbstractButton::click);
    connect(m_goOn, &QAbstractButton::clicked, this, &ListPage::goOnRequested);
}

void ListPage::setHeaderCaption(HeaderCaption caption)
{
    m_headerCaption = caption;
    // Uses the captions kept by the last setCaptions(), so the heading can change without a new
    // language.
    m_header->setText(m_captions.*m_headerCaption);
}

void ListPage::setCaptions(const LanguageCaptions &captions)
{
    BrowsePage::setCaptions(captions);
    m_captions = captions;
    m_header->setText(m_captions.*m_headerCaption);
}

} // namespace vitrana
