#include "app/PageFlow.h"

#include <utility>

#include <QStackedWidget>
#include <QVBoxLayout>

namespace vitrana {

PageFlow::PageFlow(QStackedWidget *stack, QObject *parent) : QObject(parent), m_stack(stack) {}

void PageFlow::addSheet(Page page)
{
    Q_ASSERT(m_stack->count() == int(page));
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("TabSheet%1").arg(int(page) + 1));
    auto *sheetLayout = new QVBoxLayout(sheet);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(sheet);
    m_builders.append(Builder());
    m_panels.append(nullptr);
}

void PageFlow::addPage(Page page, QWidget *panel)
{
    addSheet(page);
    m_stack->widget(int(page))->layout()->addWidget(panel);
    m_panels[int(page)] = panel;
}

void PageFlow::addPage(Page page, Builder build)
{
    addSheet(page);
    m_builders[int(page)] = std::move(build);
}

PageFlow::Page PageFlow::current() const
{
    return Page(m_stack->currentIndex());
}

QWidget *PageFlow::panel(Page page) const
{
    return m_panels.value(int(page));
}

QWidget *PageFlow::build(Page page)
{
    if (QWidget *existing = panel(page))
        return existing;
    // Taken out first: a page is built once, and its builder's captures
    // go with it.
    const Builder builder = std::exchange(m_builders[int(page)], Builder());
    Q_ASSERT(builder);
    QWidget *made = builder();
    QWidget *sheet = m_stack->widget(int(page));
    sheet->layout()->addWidget(made);
    m_panels[int(page)] = made;
    placeInKeyOrder(sheet, made);
    Q_EMIT pageBuilt(page, made);
    return made;
}

void PageFlow::placeInKeyOrder(QWidget *sheet, QWidget *page)
{
    // A page joining the window later goes to the end of its keys' order,
    // after what the window made since its sheet (the accessibility button,
    // which is last on every page, and which a window activated by a touch
    // would then give the focus). Its controls are put back where they
    // would be had it been built with its sheet: after the last control
    // before the sheet. Qt orders only controls that take the focus.
    const auto takesFocus = [](const QWidget *widget) { return widget->focusPolicy() != Qt::NoFocus; };
    QWidget *before = sheet->previousInFocusChain();
    while (before != sheet->window() && !takesFocus(before))
        before = before->previousInFocusChain();
    if (before == sheet->window())
        return;
    QList<QWidget *> controls;
    for (QWidget *next = page->nextInFocusChain(); page->isAncestorOf(next); next = next->nextInFocusChain()) {
        if (takesFocus(next))
            controls.append(next);
    }
    for (QWidget *control : std::as_const(controls)) {
        QWidget::setTabOrder(before, control);
        before = control;
    }
}

void PageFlow::buildAll()
{
    for (int page = 0; page < m_stack->count(); ++page)
        build(Page(page));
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
    build(page);
    Q_EMIT leaving(current(), page);
    m_stack->setCurrentIndex(int(page));
    Q_EMIT shown(page);
}

} // namespace vitrana
