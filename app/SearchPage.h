#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include "app/ListPage.h"

namespace vitrana {

class OnScreenKeyboard;
class ProductSearch;
class SearchResultSign;

// The product search: a text box over a product list. What the visitor
// types is searched once typing pauses; Enter, or a touch on a result,
// opens the product. In kiosk mode a keyboard on the screen types into
// the box.
class SearchPage : public ListPage
{
    Q_OBJECT
public:
    // How long typing must pause before the text is searched.
    static constexpr int kTypingPauseMs = 250;

    explicit SearchPage(QWidget *parent = nullptr);

    QLineEdit *searchBox() const { return m_box; }
    OnScreenKeyboard *keyboard() const { return m_keyboard; }
    SearchResultSign *resultSign() const { return m_sign; }
    // The search whose matches the list shows and the sign counts.
    void setResults(ProductSearch *results);
    void setCaptions(const LanguageCaptions &captions) override;
    void setKeyboardShown(bool shown);
    // Searches what the box holds now, unless that has been searched.
    void searchNow();
    // An empty box and no results, for the next visitor.
    void clear();

Q_SIGNALS:
    void searchRequested(const QString &text);

private:
    void placeList();
    void showOutcome();

    QLineEdit *m_box;
    OnScreenKeyboard *m_keyboard;
    SearchResultSign *m_sign;
    QPointer<ProductSearch> m_results;
    QTimer m_typingPause;
    bool m_keyboardShown = false;
};

} // namespace vitrana
