#include "app/ProductOpenLatency.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include "app/PageFlow.h"
#include "app/ProductPage.h"
#include "preview/FittedPicture.h"

namespace vitrana {

namespace {
// The input that makes something happen: a button acts on release, a
// list on a key's press, a swipe when the finger lifts. Pointer moves
// ask for nothing.
bool asksForSomething(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}
} // namespace

ProductOpenLatency::ProductOpenLatency(PageFlow *flow, QObject *parent) : QObject(parent)
{
    if (auto *page = flow->built<ProductPage>(PageFlow::Product))
        watchPage(page);
    else
        connect(flow, &PageFlow::pageBuilt, this, [this](PageFlow::Page page, QWidget *panel) {
            if (page == PageFlow::Product)
                watchPage(qobject_cast<ProductPage *>(panel));
        });
    // On the application: input is seen before any widget takes it.
    QCoreApplication::instance()->installEventFilter(this);
}

void ProductOpenLatency::watchPage(ProductPage *page)
{
    m_page = page;
    for (int place = 0; place < 2; ++place) {
        m_places[size_t(place)] = page->picture(place);
        m_places[size_t(place)]->installEventFilter(this);
    }
    connect(page, &ProductPage::picturesShown, this, &ProductOpenLatency::picturesShown);
}

ProductOpenLatency::~ProductOpenLatency()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

void ProductOpenLatency::picturesShown()
{
    m_armed = m_inputWaiting && m_page->isVisible();
    m_painted = {};
}

bool ProductOpenLatency::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (asksForSomething(type)) {
        // Seen for the window and again for the widget, microseconds apart.
        m_input = Clock::now();
        m_inputWaiting = true;
    } else if (type == QEvent::Paint && m_armed) {
        for (size_t place = 0; place < 2; ++place) {
            if (watched == m_places[place])
                m_painted[place] = true;
        }
        if (m_painted[0] && m_painted[1]) {
            m_armed = false;
            m_inputWaiting = false;
            Q_EMIT measured(std::chrono::duration<double>(Clock::now() - m_input).count());
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vitrana
