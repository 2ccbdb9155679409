#pragma once

#include <chrono>

#include <QList>
#include <QTimer>
#include <QWidget>

class QLabel;

namespace vitrana {

class FittedPicture;
class PictureService;

// One picture of the slideshow: a product's page picture, its name and
// the line inviting a touch, in one language.
struct AttractSlide
{
    QString picture;
    QString name;
    QString invitation;
    // The product's row in the catalogue's product list and the language
    // slot the slide speaks.
    int productRow = -1;
    int languageSlot = 0;
};

// The slideshow that invites a passer-by when the home page has been left
// alone: product pictures one after the other, slowly, over the whole
// window. Pictures come from the picture service the product page uses,
// so the slideshow holds no more decoded pictures than browsing does; the
// next one is decoded while the current one shows. A tap on the slide's
// product name chooses that product; any other input is left to whoever
// ends the show.
class AttractLoop : public QWidget
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultSlideTime = std::chrono::seconds(6);

    AttractLoop(PictureService &pictures, QWidget *parent);
    ~AttractLoop() override;

    // The line inviting a touch in the language whose picture folder this
    // is ("Pictures\TR"); English for a language it does not know.
    static QString invitationFor(const QString &pictureFolder);

    // Covers the parent and shows the first slide; nothing without slides.
    void start(QList<AttractSlide> slides);
    void stop();
    bool running() const { return isVisible(); }
    void setSlideTime(std::chrono::milliseconds time) { m_slideTimer.setInterval(time); }
    int currentSlide() const { return m_current; }
    int slideCount() const { return int(m_slides.size()); }
    const QList<AttractSlide> &slides() const { return m_slides; }
    QLabel *nameLabel() const { return m_name; }
    // Whether the current slide's picture is on screen.
    bool pictureShown() const;

Q_SIGNALS:
    void slideShown(int index);
    // The visitor tapped the name of this slide's product.
    void slideChosen(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool onName(QEvent *event) const;
    bool takeNameTouch(QEvent *event);
    void showSlide(int index);
    void decodeAhead(int index);
    void place(int index, const QImage &picture);
    QSize pictureBox() const;

    PictureService &m_pictures;
    QList<AttractSlide> m_slides;
    int m_current = -1;
    quint64 m_request = 0;
    bool m_nameTouched = false;
    QTimer m_slideTimer;
    FittedPicture *m_picture;
    QLabel *m_name;
    QLabel *m_invitation;
};

} // namespace vitrana
