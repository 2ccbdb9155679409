#include "app/ProductPage.h"

namespace vitrana {

ProductPage::ProductPage(QWidget *parent) : BrowsePage(4, QStringLiteral(":/images/browse.png"), parent)
{
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("lbUrunAdi"));
    m_name->setGeometry(90, 145, 831, 46);
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setFont(designFont(QStringLiteral("MS Sans Serif"), 21));
    m_name->setFrameShape(QFrame::Box);
    m_name->setLineWidth(1);
    m_name->setStyleSheet(QStringLiteral("QLabel { color: #102d48; border: 1px solid #9aa8b6; background: transparent; }"));

    const std::array<int, 2> lefts = {205, 535};
    for (int place = 0; place < 2; ++place) {
        auto *picture = new PictureBox(this);
        picture->setObjectName(QStringLiteral("Image%1").arg(place + 1));
        picture->setGeometry(QRect(QPoint(lefts[size_t(place)], 200), kPictureBox));
        connect(picture, &PictureBox::clicked, this, [this, place] { Q_EMIT pictureClicked(place); });
        m_pictures[size_t(place)] = picture;

        auto *holder = new QLineEdit(this);
        holder->setObjectName(QStringLiteral("edImage%1").arg(place + 1));
        holder->hide();
        m_holders[size_t(place)] = holder;
    }
}

} // namespace vitrana
