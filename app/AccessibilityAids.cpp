#include "app/AccessibilityAids.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QStackedWidget>

#include "app/AccessibilityButton.h"
#include "app/AccessibilityPanel.h"
#include "app/AccessibilityTexts.h"
#include "app/AccessibleLook.h"
#include "app/BrowsingSession.h"
#include "app/KeyboardNavigation.h"
#include "app/KeyboardUse.h"
#include "app/ListPage.h"
#include "app/PageFlow.h"
#include "app/ProductPage.h"
#include "app/ReadAloud.h"
#include "app/SearchPage.h"
#include "app/VisitorLanguage.h"
#include "data/CatalogueVocabulary.h"
#include "preview/FittedPicture.h"

namespace vitrana {

AccessibilityAids::AccessibilityAids(const AccessibilitySettings &settings, BrowsingSession &session,
                                     DesignStage &stage, PageFlow &flow, QStackedWidget &pages, QWidget &window)
    : QObject(&window), m_mode(session.accessibility()), m_flow(flow), m_pages(pages), m_window(window),
      m_button(new AccessibilityButton(&pages)), m_panel(new AccessibilityPanel(m_mode, &pages)),
      m_look(std::make_unique<AccessibleLook>(stage, window)), m_readAloud(new ReadAloud(&pages, this)),
      m_keys(new KeyboardNavigation(&window, &pages)), m_keyboardUse(new KeyboardUse(&window))
{
    m_button->setOffered(settings.enabled);
    connect(m_button, &QAbstractButton::clicked, m_panel, [this] {
        // The panel opens on the page the button is on.
        if (m_panel->parentWidget() != m_button->parentWidget()) {
            const QRect place = m_panel->geometry();
            m_panel->setParent(m_button->parentWidget());
            m_panel->setGeometry(place);
        }
        m_panel->openOrClose();
    });
    connect(m_panel, &AccessibilityPanel::closed, m_button, [this] { m_button->setFocus(Qt::OtherFocusReason); });
    // The panel belongs to the page it was opened on. A list is named by
    // its header, which follows what the visitor browses.
    connect(&pages, &QStackedWidget::currentChanged, this, [this] {
        m_panel->hide();
        nameControls();
    });
    connect(&m_mode, &AccessibilityMode::changed, this, &AccessibilityAids::apply);
    // The next visitor: the panel closed, the program's words back to
    // those read before a language is chosen.
    connect(&m_mode, &AccessibilityMode::restarted, this, [this] {
        m_panel->hide();
        setLanguage(LanguageCaptions());
    });
    connect(&session, &BrowsingSession::languageChosen, this, [this, &session] {
        setLanguage(session.captions());
        m_readAloud->titleChanged();
    });

    for (int page = PageFlow::Home; page <= PageFlow::Search; ++page) {
        if (QWidget *built = flow.panel(PageFlow::Page(page)))
            watchPage(built);
    }
    connect(&flow, &PageFlow::pageBuilt, this, [this](PageFlow::Page, QWidget *page) { watchPage(page); });
    nameControls();
    m_mode.setSettings(settings);
}

void AccessibilityAids::watchPage(QWidget *page)
{
    if (auto *search = qobject_cast<SearchPage *>(page))
        m_readAloud->watchResults(search->list());
    if (auto *product = qobject_cast<ProductPage *>(page)) {
        // Each product the page shows, opened or swiped to, is named once
        // its pictures are there.
        connect(product, &ProductPage::picturesShown, m_readAloud, [this, product] {
            if (product->isVisible())
                m_readAloud->titleChanged();
        });
        // A picture opens the preview; the keys reach it too.
        for (int place = 0; place < 2; ++place)
            product->picture(place)->setFocusPolicy(Qt::TabFocus);
    }
    nameControls();
}

AccessibilityAids::~AccessibilityAids() = default;

void AccessibilityAids::apply(AccessibilityMode::Aid aid, bool on)
{
    // The looks are given to every control there is: none may come later
    // without them.
    if (on && aid != AccessibilityMode::Aid::ReadAloud)
        m_flow.buildAll();
    switch (aid) {
    case AccessibilityMode::Aid::LargeText:
        m_look->setLargeText(on);
        break;
    case AccessibilityMode::Aid::HighContrast:
        m_look->setHighContrast(on);
        break;
    case AccessibilityMode::Aid::ReadAloud:
        m_readAloud->setActive(on);
        break;
    }
    const bool reduced = m_mode.anyOn();
    for (const Qt::UIEffect effect : {Qt::UI_AnimateMenu, Qt::UI_FadeMenu, Qt::UI_AnimateCombo, Qt::UI_AnimateTooltip,
                                      Qt::UI_FadeTooltip, Qt::UI_AnimateToolBox})
        QApplication::setEffectEnabled(effect, !reduced);
    Q_EMIT motionReducedChanged(reduced);
}

void AccessibilityAids::setLanguage(const LanguageCaptions &captions)
{
    const VisitorLanguage language(captions.pictureFolder, captions.language);
    const AccessibilityTexts &texts = AccessibilityTexts::forLanguage(language.code());
    m_panel->setTexts(texts);
    m_readAloud->setLanguage(language.locale(), m_mode.settings().voiceFor(captions.pictureFolder), texts);
    m_captions = captions;
    nameControls();
}

void AccessibilityAids::nameControls()
{
    const LanguageCaptions &captions = m_captions;
    // Controls that show a picture or a box rather than their name get one
    // in the visitor's language; the others are named by their captions.
    const VisitorLanguage language(captions.pictureFolder, captions.language);
    const AccessibilityTexts &texts = AccessibilityTexts::forLanguage(language.code());
    m_button->setAccessibleName(texts.button);
    if (QWidget *exit = m_window.findChild<QWidget *>(QStringLiteral("btExit")))
        exit->setAccessibleName(texts.exit);
    if (auto *product = m_pages.findChild<ProductPage *>()) {
        for (int place = 0; place < 2; ++place)
            product->picture(place)->setAccessibleName(texts.picturePage.arg(place + 1));
    }
    for (ListPage *page : m_pages.findChildren<ListPage *>())
        page->list()->setAccessibleName(page->header()->text());
    if (auto *search = m_pages.findChild<SearchPage *>()) {
        search->searchBox()->setAccessibleName(captions.productSearch);
        for (QAbstractButton *clear : search->searchBox()->findChildren<QAbstractButton *>())
            clear->setAccessibleName(texts.clear);
        search->list()->setAccessibleName(captions.productSearch);
    }
}

} // namespace vitrana
