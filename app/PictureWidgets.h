#pragma once

#include <future>

#include <QAbstractButton>
#include <QLabel>
#include <QPixmap>
#include <QVector>
#include <QWidget>

namespace vitrana {

// A built-in picture, decoded once however many controls show it; a name
// that is not built in gives a null pixmap.
QPixmap builtInPicture(const QString &resource);
// Starts decoding built-in pictures on a worker, so that the first paint of
// a page only draws them; builtInPicture() takes them over. The worker ends
// when the result is destroyed, at the latest.
std::future<void> decodeBuiltInPicturesAhead(const QStringList &resources);

// Fonts are asked for by the names the screens were designed with; the
// font configuration maps them to installed families.
QFont designFont(const QString &family, int pixelSize, bool bold = false);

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
    // The picture at the design scale, made once per scale.
    QPixmap m_scaledPicture;
    qreal m_scale = 1.0;
    bool m_highContrast = false;
    QVector<Anchored> m_anchored;
};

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
    static QPixmap scaledOnce(const QPixmap &picture, const QSizeF &size);
    QRect captionRoom() const;
    bool captionFits(const QFont &caption) const;

    QPixmap m_normal;
    QPixmap m_hover;
    QPixmap m_pressed;
    QColor m_colour = Qt::white;
    bool m_hovered = false;
    bool m_marked = false;
    bool m_highContrast = false;
};

// The distributor's web address on every page: a left click on the text,
// or Ctrl+Enter while it has the focus, opens it in the browser.
class LinkLabel : public QLabel
{
    Q_OBJECT
public:
    static constexpr const char *kAddressCodeWindow = "dlgAddressCode";
    // Pixels per QR module: large enough for a phone held at arm's length.
    static constexpr int kModulePixels = 8;

    explicit LinkLabel(QWidget *parent = nullptr);
    void setAddress(const QString &address);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void openAddress();
    void showAddressCode();
};

} // namespace vitrana
