#pragma once

#include <QImage>
#include <QWidget>

namespace vitrana {

// A picture centred in its box, shrunk to fit keeping its proportions and
// never enlarged past its own size; a left click inside it is reported.
// The product page's pictures and the preview's picture are this widget.
class FittedPicture : public QWidget
{
    Q_OBJECT
public:
    explicit FittedPicture(QWidget *parent = nullptr);

    void setPicture(const QImage &picture);
    const QImage &picture() const { return m_picture; }
    // Where the picture is drawn in the widget's current size; empty when
    // there is no picture.
    QRect pictureRect() const;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage m_picture;
};

} // namespace vitrana
