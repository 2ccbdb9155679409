/*
 * Keeps the trail of pages that Back retraces, separate from the stack that displays them. Moves
 * forward, back and home adjust the trail first and then go through turnTo, which signals before
 * and after the stack changes.
 */
#include "app/PageFlow.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace vitrana {

PageFlow::PageFlow(QStackedWidget *stack, QObject *parent) : QObject(parent), m_stack(stack) {}

void PageFlow::addPage(Page page, QWidget *panel)
{
    // Page values double as stack indexes, so pages must be added in enum order, starting with
    // Home.
    Q_ASSERT(m_stack->count() == int(page));
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("TabSheet%1").arg(int(page) + 1));
    auto *sheetLayout = new QVBoxLayout(sheet);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    sheetLayout->addWidget(panel);
    m_stack->addWidget(sheet);
}

PageFlow::Page PageFlow::current() const
{
    return Page(m_stack->currentIndex());
}

QWidget *PageFlow::panel(Page page) const
{
    QWidget *sheet = m_stack->widget(int(page));
    return sheet ? sheet->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

PageFlow::Page PageFlow::usuallyBefore(Page page)
{
    switch (page) {
    case Categories:
    case Search:
        return Menu;
    case ProductList:
        return Categories;
    case Product:
        return ProductList;
    case Home:
    case Menu:
        break;
    }
    return Home;
}

void PageFlow::show(Page page)
{
    if (page == Home)
        m_way.clear();
    else if (page != current())
        m_way.append(current());
    turnTo(page);
}

void PageFlow::back()
{
    // Taking the step off the trail lets repeated calls walk further back.
    const Page to = m_way.isEmpty() ? usuallyBefore(current()) : m_way.takeLast();
    turnTo(to);
    Q_EMIT returnedTo(to);
}

void PageFlow::showAlongUsualWay(Page page)
{
    m_way.clear();
    // For Product this leaves Home, Menu, Categories, ProductList, so Back opens ProductList
    // first; for Home the trail stays empty.
    for (Page before = page; before != Home;) {
        before = usuallyBefore(before);
        m_way.prepend(before);
    }
    turnTo(page);
}

void PageFlow::turnTo(Page page)
{
    Q_EMIT leaving(current(), page);
    m_stack->setCurrentIndex(int(page));
    Q_EMIT shown(page);
}

} // namespace vitrana
