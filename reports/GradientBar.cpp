/*
 * Paints a plain vertical gradient behind the child widgets of the bar. The fixed height and
 * expanding width let a layout stretch it sideways only, and each repaint fills the whole
 * rectangle.
 */
#include "reports/GradientBar.h"

#include <QLinearGradient>
#include <QPainter>

namespace vitrana {

namespace {
const QColor kSilver(0xC0, 0xC0, 0xC0);
} // namespace

GradientBar::GradientBar(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void GradientBar::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0.0, Qt::white);
    gradient.setColorAt(1.0, kSilver);
    painter.fillRect(rect(), gradient);
}

} // namespace vitrana
