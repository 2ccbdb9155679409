#pragma once

#include <QList>
#include <QObject>

class QStackedWidget;
class QWidget;

namespace vitrana {

// The window's full-window pages in one stack without tabs, and where Back
// leads: to the page the visitor came from. The home page starts a new
// walk, so its showing forgets the way there. Pages know nothing of this;
// they only ask to go on, back or home.
class PageFlow : public QObject
{
    Q_OBJECT
public:
    // The pages, in the order they stand in the stack.
    enum Page { Home, Menu, Categories, ProductList, Product, Search };

    explicit PageFlow(QStackedWidget *stack, QObject *parent = nullptr);

    // Adds the next page of the stack on a sheet of its own ("TabSheet1"...).
    void addPage(Page page, QWidget *panel);
    Page current() const;
    QWidget *panel(Page page) const;
    QWidget *currentPanel() const { return panel(current()); }

    // Goes on to a page; Back from it leads to the page shown now.
    void show(Page page);
    // Returns to the page the visitor came from; a page reached without a
    // way there leads to the one it usually comes after.
    void back();
    // Places the visitor on a page as if they had walked the usual way
    // there, so Back leads along that way.
    void showAlongUsualWay(Page page);

Q_SIGNALS:
    // Before the stack turns to another page (or to the same one again).
    void leaving(PageFlow::Page from, PageFlow::Page to);
    // After a page has been turned to, forward, back or home.
    void shown(PageFlow::Page page);
    // After Back has led to this page.
    void returnedTo(PageFlow::Page page);

private:
    static Page usuallyBefore(Page page);
    void turnTo(Page page);

    QStackedWidget *m_stack;
    QList<Page> m_way;
};

} // namespace vitrana
