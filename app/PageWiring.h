#pragma once

#include <QObject>

#include "app/PageFlow.h"
#include "platform/DocumentOpener.h"
#include "platform/ErrorBox.h"

class QStackedWidget;

namespace vitrana {

class BrowsePage;
class BrowsingSession;
class CatalogueLifecycle;
class DesignStage;
class MainWindow;

// Connects each page as the page flow builds it: its controls to the
// visitor's actions, its switch buttons to the languages the catalogue
// offers, its captions and marked button to the visitor's language, its
// link to the web address and its pictures to the design's scale. The
// pages built so far follow the session from then on, so a page built
// later comes as if it had been there from the start.
class PageWiring : public QObject
{
    Q_OBJECT
public:
    struct Parts
    {
        // Whose actions a page's controls ask for; their errors are shown
        // over it.
        MainWindow &window;
        BrowsingSession &session;
        PageFlow &flow;
        QStackedWidget &pages;
        DesignStage &stage;
        CatalogueLifecycle &catalogue;
    };
    // Made once the pages are given to the flow and before any other part
    // listens to the visitor's language: the pages take it first.
    PageWiring(const Parts &parts, const QString &webAddress, const DocumentOpener &documents, const ErrorBox &errors,
               QObject *parent = nullptr);

private:
    void wirePage(PageFlow::Page kind, QWidget *panel);
    void connectActions(PageFlow::Page kind, QWidget *panel);
    void giveAddress(QWidget *within);
    void offerLanguages(BrowsePage *page);
    void giveLanguage(BrowsePage *page);
    void applyLanguage();
    QList<BrowsePage *> browsePages() const;
    // A visitor's action that meets its errors in a box over the window.
    template <class Action>
    auto guarded(Action action) const;

    Parts m_parts;
    QString m_webAddress;
    DocumentOpener m_documents;
    ErrorBox m_errors;
    // Whether a language has been given to the pages: one built later takes
    // the visitor's when it comes. Not the session's slot: that is 0 again
    // once a visit has ended, while the pages keep the captions they had,
    // and a page built then (every one, when large text is turned on at
    // home) takes them too.
    bool m_languageGiven = false;
};

} // namespace vitrana
