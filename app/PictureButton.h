#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>

namespace vitrana {

// A button drawn as a picture with its caption over it; without a picture
// it is a text-only transparent button.
class PictureButton : public QAbstractButton
{
    Q_OBJECT
public:
    // picture: ":/images/<base>.png", with optional "_hover" and "_pressed"
    // variants beside it; empty for a text-only button.
    PictureButton(const QString &pictureBase, QWidget *parent = nullptr);
    void setCaptionColour(const QColor &colour) { m_colour = colour; update(); }
    // Marks the language a visitor is reading in among the switch buttons.
    void setMarked(bool marked);
    bool isMarked() const { return m_marked; }
    // The font the caption is drawn in: a marked caption is bold and
    // underlined; a caption too long for one line takes two where the
    // button is tall enough, and is made smaller where it would not fit.
    QFont captionFont() const;
    // High contrast: a plain dark button with a light border and light
    // text instead of the picture; a marked caption in yellow.
    void setHighContrast(bool on);
    static const QColor kContrastText;
    static const QColor kContrastMark;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void takePictures();
    QRect captionRoom() const;
    bool captionFits(const QFont &caption) const;

    // Until the first paint; empty after it, and for a text-only button.
    QString m_pictureBase;
    QPixmap m_normal;
    QPixmap m_hover;
    QPixmap m_pressed;
    QColor m_colour = Qt::white;
    bool m_hovered = false;
    bool m_marked = false;
    bool m_highContrast = false;
};

} // namespace vitrana
