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
    // The design drawn larger or smaller: the picture and the anchored
    // controls' distances follow.
    void setDesignScale(qreal scale);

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
    // underlined, and made smaller where that would not fit the button.
    QFont captionFont() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    static QPixmap scaledOnce(const QPixmap &picture, const QSizeF &size);

    QPixmap m_normal;
    QPixmap m_hover;
    QPixmap m_pressed;
    QColor m_colour = Qt::white;
    bool m_hovered = false;
    bool m_marked = false;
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
