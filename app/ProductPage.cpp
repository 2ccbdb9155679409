#include "app/ProductPage.h"

#include <optional>

#include <QFileInfo>

#include "app/ProductPictures.h"
#include "platform/Error.h"

namespace vitrana {

ProductPage::ProductPage(QWidget *parent) : BrowsePage(4, QStringLiteral(":/images/browse.png"), parent)
{
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("lbUrunAdi"));
    m_name->setGeometry(90, 145, 831, 46);
    m_name->setAlignment(Qt::AlignCenter);
    // A product name is catalogue text, never markup.
    m_name->setTextFormat(Qt::PlainText);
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

void ProductPage::showProduct(const QString &name, const std::array<QString, 2> &documentPictures)
{
    m_name->setText(name);
    m_documentPictures = documentPictures;
    showPictures(Holders::Always);
}

void ProductPage::changeLanguage(const QString &name, const std::array<QString, 2> &documentPictures, bool onScreen)
{
    m_name->setText(name);
    m_documentPictures = documentPictures;
    if (onScreen)
        showPictures(Holders::WhereFound);
}

void ProductPage::showPictures(Holders holders)
{
    std::array<QString, 2> files;
    for (size_t place = 0; place < 2; ++place) {
        const bool found = QFileInfo(m_documentPictures[place]).isFile();
        files[place] = found ? m_documentPictures[place] : noImagePath();
        if (found || holders == Holders::Always)
            m_holders[place]->setText(m_documentPictures[place]);
    }
    std::array<QImage, 2> pictures;
    try {
        pictures = m_pictureCache.loadPair(files[0], files[1], kPictureBox);
    } catch (const Error &) {
        // Decoded together, but reported as if decoded in turn: the first
        // failure is the one the visitor is told of. No place keeps the
        // previous product's picture: a place that cannot show its own
        // shows the fallback, or nothing when that fails too.
        std::optional<Error> first;
        for (int place = 0; place < 2; ++place) {
            try {
                showInPlace(place, m_pictureCache.load(files[size_t(place)], kPictureBox), files[size_t(place)]);
            } catch (const Error &error) {
                if (!first)
                    first = error;
                showFallback(place);
            }
        }
        throw *first;
    }
    for (int place = 0; place < 2; ++place)
        showInPlace(place, pictures[size_t(place)], files[size_t(place)]);
}

void ProductPage::showFallback(int place)
{
    const QString fallback = noImagePath();
    try {
        showInPlace(place, m_pictureCache.load(fallback, kPictureBox), fallback);
    } catch (const Error &) {
        showInPlace(place, QImage(), QString());
    }
}

void ProductPage::showInPlace(int place, const QImage &picture, const QString &file)
{
    m_pictures[size_t(place)]->setPicture(picture);
    m_shownFiles[size_t(place)] = file;
}

} // namespace vitrana
