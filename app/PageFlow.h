#pragma once

#include <functional>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVector>

class QStackedWidget;
class QWidget;

namespace vitrana {

// The window's full-window pages in one stack without tabs, and where Back
// leads: to the page the visitor came from. The home page starts a new
// walk, so its showing forgets the way there. Pages know nothing of this;
// they only ask to go on, back or home.
//
// A page may be given as the way to build it: its sheet stands in the
// stack from the start, and the page is built the first time it is shown
// or asked for, so a start paints the home page without building pages
// nobody has opened yet.
class PageFlow : public QObject
{
    Q_OBJECT
public:
    // The pages, in the order they stand in the stack.
    enum Page { Home, Menu, Categories, ProductList, Product, Search };
    using Builder = std::function<QWidget *()>;

    explicit PageFlow(QStackedWidget *stack, QObject *parent = nullptr);

    // Adds the next page of the stack on a sheet of its own ("TabSheet1"...),
    // built now or, given its builder, when it is first needed.
    void addPage(Page page, QWidget *panel);
    void addPage(Page page, Builder build);
    Page current() const;
    // The page, or null while it has not been built.
    QWidget *panel(Page page) const;
    QWidget *currentPanel() const { return panel(current()); }
    template <class PageType>
    PageType *built(Page page) const
    {
        return qobject_cast<PageType *>(panel(page));
    }
    // The page, built now when it was not: for a part that must fill a page
    // before it is shown.
    QWidget *build(Page page);
    template <class PageType>
    PageType &page(Page page)
    {
        return *qobject_cast<PageType *>(build(page));
    }
    // Builds every page not built yet: for what must reach all of them at
    // once (large text, high contrast).
    void buildAll();

    // Goes on to a page; Back from it leads to the page shown now.
    void show(Page page);
    // Returns to the page the visitor came from; a page reached without a
    // way there leads to the one it usually comes after.
    void back();
    // Places the visitor on a page as if they had walked the usual way
    // there, so Back leads along that way.
    void showAlongUsualWay(Page page);

Q_SIGNALS:
    // A page has just been built, before anything is asked of it: what
    // serves every page of its kind is connected to it now.
    void pageBuilt(PageFlow::Page page, QWidget *panel);
    // Before the stack turns to another page (or to the same one again).
    void leaving(PageFlow::Page from, PageFlow::Page to);
    // After a page has been turned to, forward, back or home.
    void shown(PageFlow::Page page);
    // After Back has led to this page.
    void returnedTo(PageFlow::Page page);

private:
    static Page usuallyBefore(Page page);
    void addSheet(Page page);
    static void placeInKeyOrder(QWidget *sheet, QWidget *page);
    void turnTo(Page page);

    QStackedWidget *m_stack;
    QVector<Builder> m_builders;
    // Each sheet also holds what visits it (the accessibility button goes
    // with the page shown), so the page is remembered, not looked for.
    QVector<QPointer<QWidget>> m_panels;
    QList<Page> m_way;
};

} // namespace vitrana
