#pragma once

#include <optional>

#include <QList>
#include <QObject>
#include <QPointF>

class QMouseEvent;
class QTouchEvent;
class QWidget;

namespace vitrana {

// Swipes and taps on a page, however the hand reaches the screen: a finger
// on a touch screen, or a pointer pressed and dragged, as a mouse gives it
// and as a touch panel does that X presents as an absolute pointer. Both
// follow one rule: a swipe goes an eighth of the page across and mostly
// sideways, a press that never moves further than a fingertip is a tap,
// and anything between is neither. A touch's tap on a picture is told
// here; a pointer's is left to the picture's own click, and a pointer's
// drag that starts on a picture is never also taken as its click. A
// press on a button, a text box or a link is theirs alone, and the mouse
// events Qt makes of a touch it was not given are not taken again.
class PageSwipes : public QObject
{
    Q_OBJECT
public:
    // pictures: the places a tap opens, by their place; children of page.
    PageSwipes(QWidget *page, QList<QWidget *> pictures);

Q_SIGNALS:
    // To the left: the next product; to the right: the previous one.
    void towardsNext();
    void towardsPrevious();
    void pictureTapped(int place);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool touch(QTouchEvent *event);
    bool pointer(QObject *watched, QMouseEvent *event);
    bool startsOnPage(const QPointF &position) const;
    void begin(const QPointF &at);
    void follow(const QPointF &at);
    // Says whether it was a tap; emits a swipe.
    bool end(const QPointF &at);
    qreal tapSlop() const;

    QWidget *m_page;
    QList<QWidget *> m_pictures;
    // Where the press being followed started, in the page.
    std::optional<QPointF> m_start;
    // It went further than a tap may at some moment, even if it came back.
    bool m_wandered = false;
};

} // namespace vitrana
