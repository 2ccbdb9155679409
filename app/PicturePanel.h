#pragma once

#include <QColor>
#include <QPixmap>
#include <QVector>
#include <QWidget>

namespace vitrana {

// A page's background: a built-in picture drawn once at its own size from
// the top-left corner, the window colour around it. Controls placed on it
// keep their design places; those anchored right keep their distance from
// the right edge when the window is resized.
class PicturePanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDesignWidth = 1053;
    static const QColor kBackground;

    PicturePanel(const QString &picture, QWidget *parent = nullptr);
    void anchorRight(QWidget *control);
    // An anchored control given another place in the design keeps that
    // place's distance from the right edge.
    void reanchor(QWidget *control, int designLeft);
    // The design drawn larger or smaller: the picture and the anchored
    // controls' distances follow.
    void setDesignScale(qreal scale);
    // High contrast: a plain dark page instead of the picture.
    void setHighContrast(bool on);
    static const QColor kContrastBackground;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Anchored
    {
        QWidget *control;
        int designLeft;
    };
    // Hidden pages decode their picture when they are first painted.
    QString m_pictureName;
    QPixmap m_picture;
    // The picture at the design scale, taken once per scale.
    QPixmap m_scaledPicture;
    qreal m_scale = 1.0;
    bool m_highContrast = false;
    QVector<Anchored> m_anchored;
};

} // namespace vitrana
