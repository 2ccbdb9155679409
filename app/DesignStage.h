#pragma once

#include <optional>

#include <QFont>
#include <QHash>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace vitrana {

// Holds the window's content, designed at one size. Unscaled, the content
// fills the stage as a layout would. Scaled, it is enlarged or shrunk
// uniformly to the largest size the stage holds with its proportions kept,
// centred, and the rest is filled with the background colour.
//
// The scaling is done on the widgets themselves, not on a picture of them:
// every control placed by hand gets its design geometry times the scale and
// every font set on a control its design size times the scale. Text is
// then drawn by the font engine at the screen's resolution, a mouse or
// touch lands on the control drawn under it, and popups and keyboard focus
// work as in any window. Controls inside layouts follow their layouts; the
// inner parts of Qt's own widgets (scroll bars, viewports) follow their
// owners.
class DesignStage : public QWidget
{
    Q_OBJECT
public:
    DesignStage(const QSize &designSize, const QColor &background, QWidget *parent = nullptr);

    // The stage takes content over as its only child.
    void setContent(QWidget *content);
    void setScaling(bool scaling);
    bool scaling() const { return m_scaling; }
    qreal scale() const { return m_scale; }
    // A rectangle of the design as it is placed on the stage now.
    QRect placed(const QRect &design) const;
    // Text drawn larger than designed, for a visitor who reads large: every
    // font set on a control is its design size times the scale times this.
    void setTextScale(qreal textScale);
    qreal textScale() const { return m_textScale; }
    // A control's design place changed, as the large-text layout moves it.
    void redesign(QWidget *control, const QRect &design);
    // A control's design place: as recorded, or its place now when the
    // stage has not taken the design.
    QRect designOf(QWidget *control);
    // Controls added to the content after the design was taken (a page
    // built when first shown) join it at their design places and fonts,
    // and take the scale the stage has now.
    void adopt(QWidget *added);

Q_SIGNALS:
    // Told before the content takes its new size, so that controls that
    // place themselves on a resize do it at the new scale.
    void scaleChanged(qreal scale);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Designed
    {
        QPointer<QWidget> widget;
        // Null for a control a layout places.
        std::optional<QRect> geometry;
        std::optional<QFont> font;
    };
    void arrange();
    void recordDesign();
    void recordChildren(QWidget *parent);
    void recordControl(QWidget *control);
    void applyScale();
    void applyScale(const Designed &designed, const QPoint &origin);
    void scaleScrollBars();
    QFont scaledFont(const QFont &design) const;

    QSize m_designSize;
    QColor m_background;
    QPointer<QWidget> m_content;
    bool m_scaling = false;
    qreal m_scale = 1.0;
    qreal m_textScale = 1.0;
    bool m_recorded = false;
    QList<Designed> m_designed;
};

} // namespace vitrana
