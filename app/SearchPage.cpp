#include "app/SearchPage.h"

#include <QHeaderView>

#include "app/OnScreenKeyboard.h"
#include "app/SearchResultSign.h"
#include "data/ProductSearch.h"

namespace vitrana {

namespace {
constexpr QRect kBoxPlace(190, 135, 660, 46);
constexpr int kListTop = 190;
constexpr int kListBottom = 550;
constexpr QRect kKeyboardPlace(150, 388, 740, 178);
// The number of results, right of the box.
constexpr QRect kCountPlace(kBoxPlace.right() + 10, kBoxPlace.top(), 150, kBoxPlace.height());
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
    m_sign = new SearchResultSign(this);
    m_sign->setObjectName(QStringLiteral("lbSearchCount"));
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

void SearchPage::setResults(ProductSearch *results)
{
    if (m_results)
        m_results->disconnect(this);
    m_results = results;
    list()->setPlainModel(results);
    if (results) {
        connect(results, &QAbstractItemModel::modelReset, this, &SearchPage::showOutcome);
        connect(results, &QAbstractItemModel::rowsInserted, this, &SearchPage::showOutcome);
    }
    showOutcome();
}

void SearchPage::placeList()
{
    // The keyboard takes the lower part of the page; the list the rest.
    const int bottom = m_keyboardShown ? kKeyboardPlace.top() - 6 : kListBottom;
    list()->setGeometry(kBoxPlace.left(), kListTop, kBoxPlace.width(), bottom - kListTop);
    showOutcome();
}

void SearchPage::showOutcome()
{
    const int count = m_results && !m_results->text().isEmpty() ? m_results->matchCount() : -1;
    // Nothing found: the sign takes the list's place, so no empty box is
    // left to wonder about.
    m_sign->setGeometry(count == 0 ? list()->geometry() : kCountPlace);
    // The focus goes to the box, whose text stays as it was: the visitor
    // types on from there.
    if (count == 0 && list()->hasFocus())
        m_box->setFocus(Qt::OtherFocusReason);
    list()->setVisible(count != 0);
    m_sign->setCount(count);
    m_sign->raise();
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
