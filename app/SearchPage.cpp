#include "app/SearchPage.h"

#include <QHeaderView>

#include "app/OnScreenKeyboard.h"

namespace vitrana {

namespace {
constexpr QRect kBoxPlace(190, 135, 660, 46);
constexpr int kListTop = 190;
constexpr int kListBottom = 550;
constexpr QRect kKeyboardPlace(150, 388, 740, 178);
} // namespace

SearchPage::SearchPage(QWidget *parent)
    : ListPage(ControlSheet::Search, {"lbSearchHeader", "lvSearchResults", "lvSearchResultsView", "btSearchOpen", {940, 510}},
               &LanguageCaptions::productSearch, parent)
{
    // The box stands where the other lists have their header.
    header()->hide();
    m_box = new QLineEdit(this);
    m_box->setObjectName(QStringLiteral("edSearch"));
    m_box->setGeometry(kBoxPlace);
    m_box->setFont(designFont(QStringLiteral("MS Sans Serif"), 22));
    m_box->setClearButtonEnabled(true);
    m_box->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #9aa8b6; padding-left: 6px; }"));

    m_keyboard = new OnScreenKeyboard(this);
    m_keyboard->setGeometry(kKeyboardPlace);
    m_keyboard->setTarget(m_box);
    m_keyboard->hide();
    placeList();

    m_typingPause.setSingleShot(true);
    m_typingPause.setInterval(kTypingPauseMs);
    connect(&m_typingPause, &QTimer::timeout, this, &SearchPage::searchNow);
    connect(m_box, &QLineEdit::textEdited, this, [this] { m_typingPause.start(); });
    connect(m_box, &QLineEdit::returnPressed, this, [this] {
        searchNow();
        if (list()->model() && list()->model()->rowCount() > 0) {
            if (!list()->currentIndex().isValid())
                list()->setCurrentIndex(list()->model()->index(0, 0));
            goOnButton()->click();
        }
    });
}

void SearchPage::setCaptions(const LanguageCaptions &captions)
{
    ListPage::setCaptions(captions);
    m_box->setPlaceholderText(captions.productSearch);
    m_keyboard->setLanguage(captions.pictureFolder, captions.language);
}

void SearchPage::setKeyboardShown(bool shown)
{
    m_keyboardShown = shown;
    m_keyboard->setVisible(shown);
    placeList();
}

void SearchPage::placeList()
{
    // The keyboard takes the lower part of the page; the list the rest.
    const int bottom = m_keyboardShown ? kKeyboardPlace.top() - 6 : kListBottom;
    list()->setGeometry(kBoxPlace.left(), kListTop, kBoxPlace.width(), bottom - kListTop);
}

void SearchPage::searchNow()
{
    m_typingPause.stop();
    Q_EMIT searchRequested(m_box->text());
}

void SearchPage::clear()
{
    m_typingPause.stop();
    m_box->clear();
}

} // namespace vitrana
