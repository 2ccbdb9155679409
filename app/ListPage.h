#pragma once

#include <QPushButton>

#include "app/BrowsePage.h"
#include "app/DataAwareList.h"

namespace vitrana {

// The category and product lists: a header and a one-column list. A click on a row, or
// Enter, presses the page's hidden go-on button; Escape goes back.
class ListPage : public BrowsePage
{
    Q_OBJECT
public:
    // Which of the language's captions heads the list: the category page
    // shows groups or sectors, whichever the visitor browses.
    using HeaderCaption = QString LanguageCaptions::*;

    struct Names
    {
        const char *header;     // lbTS3Header
        const char *list;       // cxGrid3
        const char *view;       // cxGridDBTableView1
        const char *goOn;       // btTS4Gec
        QPoint goOnPlace;
    };

    ListPage(ControlSheet sheet, const Names &names, HeaderCaption headerCaption, QWidget *parent = nullptr);

    PictureButton *header() const { return m_header; }

    void setHeaderCaption(HeaderCaption caption);
    void setCaptions(const LanguageCaptions &captions) override;
    DataAwareList *list() const { return m_list; }
    QPushButton *goOnButton() const { return m_goOn; }

Q_SIGNALS:
    void goOnRequested();

private:
    PictureButton *m_header;
    HeaderCaption m_headerCaption;
    LanguageCaptions m_captions;
    DataAwareList *m_list;
    QPushButton *m_goOn;
};

} // namespace vitrana
