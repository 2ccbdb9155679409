/*
 * Builds each widget's look from the style sheet recorded by add, with the rules appended while
 * contrast is on, so turning it off restores the recorded text exactly. setOn restyles visible
 * widgets at once; the event filter brings the others up to date on their Show event.
 */
#include "app/ContrastStyleSheets.h"

#include <QEvent>
#include <QWidget>

namespace vitrana {

ContrastStyleSheets::ContrastStyleSheets(QString rules, QObject *parent) : QObject(parent), m_rules(std::move(rules))
{
}

void ContrastStyleSheets::add(QWidget *widget)
{
    if (m_ownSheets.contains(widget))
        return;
    m_ownSheets.insert(widget, widget->styleSheet());
    widget->installEventFilter(this);
    // Without this, setOn would cast and use a pointer to a deleted widget.
    connect(widget, &QObject::destroyed, this, [this](QObject *gone) { m_ownSheets.remove(gone); });
}

void ContrastStyleSheets::setOn(bool on)
{
    m_on = on;
    for (auto it = m_ownSheets.cbegin(); it != m_ownSheets.cend(); ++it) {
        auto *widget = static_cast<QWidget *>(it.key());
        if (widget->isVisible())
            apply(widget, it.value());
    }
}

bool ContrastStyleSheets::eventFilter(QObject *watched, QEvent *event)
{
    // Show comes before the widget's first paint, so it never shows in the
    // look it had.
    if (event->type() == QEvent::Show) {
        const auto own = m_ownSheets.constFind(watched);
        if (own != m_ownSheets.cend())
            apply(static_cast<QWidget *>(watched), own.value());
    }
    return false;
}

void ContrastStyleSheets::apply(QWidget *widget, const QString &own) const
{
    const QString wanted = m_on ? own + m_rules : own;
    // Comparing first spares a repolish on each Show when the look has not changed.
    if (widget->styleSheet() != wanted)
        widget->setStyleSheet(wanted);
}

} // namespace vitrana
