#pragma once

#include <QLineEdit>
#include <QTimer>

#include "app/ListPage.h"

namespace vitrana {

class OnScreenKeyboard;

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

    QLineEdit *m_box;
    OnScreenKeyboard *m_keyboard;
    QTimer m_typingPause;
    bool m_keyboardShown = false;
};

} // namespace vitrana
