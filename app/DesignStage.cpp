#include "app/DesignStage.h"

#include <cmath>

#include <QAbstractScrollArea>
#include <QLayout>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

namespace vitrana {

namespace {
// Qt names the parts its widgets are built of "qt_..."; they are placed by
// their owners.
bool innerPart(const QWidget *widget)
{
    return widget->objectName().startsWith(QLatin1String("qt_"));
}

bool placedByLayout(const QWidget *widget)
{
    const QWidget *parent = widget->parentWidget();
    return parent && parent->layout() && parent->layout()->indexOf(widget) >= 0;
}
} // namespace

DesignStage::DesignStage(const QSize &designSize, const QColor &background, QWidget *parent)
    : QWidget(parent), m_designSize(designSize), m_background(background)
{
    setObjectName(QStringLiteral("designStage"));
}

void DesignStage::setContent(QWidget *content)
{
    m_content = content;
    content->setParent(this);
    arrange();
}

void DesignStage::setScaling(bool scaling)
{
    m_scaling = scaling;
    arrange();
}

QRect DesignStage::placed(const QRect &design) const
{
    const QPoint origin = m_content ? m_content->pos() : QPoint();
    // Edges are rounded, not sizes: neighbours that touch in the design
    // touch on the screen.
    const auto at = [this](int coordinate) { return int(std::lround(coordinate * m_scale)); };
    return QRect(QPoint(at(design.left()), at(design.top())),
                 QPoint(at(design.left() + design.width()) - 1, at(design.top() + design.height()) - 1))
        .translated(origin);
}

void DesignStage::setTextScale(qreal textScale)
{
    if (qFuzzyCompare(textScale, m_textScale))
        return;
    // Unscaled, the design is taken now: its fonts are what large text
    // grows from and goes back to.
    recordDesign();
    m_textScale = textScale;
    applyScale();
}

void DesignStage::redesign(QWidget *control, const QRect &design)
{
    recordDesign();
    for (Designed &designed : m_designed) {
        if (designed.widget == control && designed.geometry) {
            designed.geometry = design;
            control->setGeometry(placed(design).translated(m_content ? -m_content->pos() : QPoint()));
            return;
        }
    }
    control->setGeometry(design);
}

QRect DesignStage::designOf(QWidget *control)
{
    recordDesign();
    for (const Designed &designed : std::as_const(m_designed)) {
        if (designed.widget == control && designed.geometry)
            return *designed.geometry;
    }
    return control->geometry();
}

void DesignStage::adopt(QWidget *added)
{
    // Not taken yet, the design is taken whole when it is, this one with it.
    if (!m_recorded)
        return;
    const qsizetype first = m_designed.size();
    recordControl(added);
    const QPoint origin = m_content ? m_content->pos() : QPoint();
    for (qsizetype i = first; i < m_designed.size(); ++i)
        applyScale(m_designed.at(i), origin);
    scaleScrollBars();
}

void DesignStage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void DesignStage::paintEvent(QPaintEvent *)
{
    // Only the bands beside a scaled content show; the content paints the rest.
    if (!m_scaling)
        return;
    QPainter painter(this);
    QRegion bands(rect());
    if (m_content)
        bands -= m_content->geometry();
    for (const QRect &band : bands)
        painter.fillRect(band, m_background);
}

void DesignStage::arrange()
{
    if (!m_content)
        return;
    if (!m_scaling) {
        if (!qFuzzyCompare(m_scale, 1.0)) {
            m_scale = 1.0;
            Q_EMIT scaleChanged(m_scale);
            applyScale();
        }
        m_content->setGeometry(rect());
        return;
    }
    recordDesign();
    const qreal scale = std::min(qreal(width()) / m_designSize.width(), qreal(height()) / m_designSize.height());
    const QSize size(int(std::lround(m_designSize.width() * scale)), int(std::lround(m_designSize.height() * scale)));
    const bool changed = !qFuzzyCompare(scale, m_scale);
    m_scale = scale;
    if (changed)
        Q_EMIT scaleChanged(m_scale);
    m_content->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
    if (changed)
        applyScale();
}

void DesignStage::recordDesign()
{
    // Taken once, at design scale: every control exists by the time the
    // window is first laid out.
    if (m_recorded || !m_content)
        return;
    m_recorded = true;
    // The content's own font, set or inherited, is the one its controls
    // inherit in turn.
    m_designed.append({m_content, std::nullopt, m_content->font()});
    recordChildren(m_content);
}

void DesignStage::recordChildren(QWidget *parent)
{
    for (QWidget *child : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        recordControl(child);
}

void DesignStage::recordControl(QWidget *control)
{
    if (control->isWindow() || innerPart(control))
        return;
    Designed designed{control, std::nullopt, std::nullopt};
    if (!placedByLayout(control))
        designed.geometry = control->geometry();
    if (control->testAttribute(Qt::WA_SetFont))
        designed.font = control->font();
    if (designed.geometry || designed.font)
        m_designed.append(designed);
    // A scroll area places and sizes what it shows itself.
    if (!qobject_cast<QAbstractScrollArea *>(control))
        recordChildren(control);
}

void DesignStage::applyScale()
{
    const QPoint origin = m_content ? m_content->pos() : QPoint();
    for (const Designed &designed : std::as_const(m_designed))
        applyScale(designed, origin);
    scaleScrollBars();
}

void DesignStage::applyScale(const Designed &designed, const QPoint &origin)
{
    if (!designed.widget)
        return;
    if (designed.font)
        designed.widget->setFont(scaledFont(*designed.font));
    if (designed.geometry)
        designed.widget->setGeometry(placed(*designed.geometry).translated(-origin));
}

void DesignStage::scaleScrollBars()
{
    if (!m_content)
        return;
    // Qt's scroll bars keep the style's thickness whatever the fonts: on a
    // large touch screen a bar of the design's width is too thin to hit.
    // Unscaled, they are left entirely to the style.
    const int extent = int(std::lround(style()->pixelMetric(QStyle::PM_ScrollBarExtent) * m_scale));
    for (QScrollBar *bar : m_content->findChildren<QScrollBar *>()) {
        if (!m_scaling || m_scale <= 1.0) {
            bar->setStyleSheet(QString());
            continue;
        }
        bar->setStyleSheet(bar->orientation() == Qt::Vertical
                               ? QStringLiteral("QScrollBar:vertical { width: %1px; }").arg(extent)
                               : QStringLiteral("QScrollBar:horizontal { height: %1px; }").arg(extent));
    }
}

QFont DesignStage::scaledFont(const QFont &design) const
{
    QFont font = design;
    const qreal scale = m_scale * m_textScale;
    if (design.pixelSize() > 0)
        font.setPixelSize(std::max(1, int(std::lround(design.pixelSize() * scale))));
    else if (design.pointSizeF() > 0)
        font.setPointSizeF(design.pointSizeF() * scale);
    return font;
}

} // namespace vitrana
