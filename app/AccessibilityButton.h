#pragma once

#include <QAbstractButton>

class QStackedWidget;

namespace vitrana {

// The accessibility button: the person in a circle, in the page's lower
// left corner, where no page has a control. It goes with whichever page of
// a stack is shown, as the last control of that page, so that screen
// readers, which see the shown page only, find it, and opens the
// accessibility panel.
class AccessibilityButton : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr QRect kDesignPlace = QRect(12, 634, 56, 56);

    explicit AccessibilityButton(QStackedWidget *pages);
    void setHighContrast(bool on);
    // Whether the site offers it to visitors.
    void setOffered(bool offered);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void followPage();

    QStackedWidget *m_pages;
    bool m_offered = true;
    bool m_highContrast = false;
};

} // namespace vitrana
