#pragma once

#include <array>

#include <QLineEdit>

#include "app/BrowsePage.h"
#include "platform/JpegLoader.h"

namespace vitrana {

// Page 4: the product's name and the first two pages of its document.
// The page decides what each picture place shows: the document's page
// picture, or the fallback where that file is missing or cannot be shown.
// A click on a place asks for the preview of exactly what it shows. The
// hidden holders keep the document's picture paths as they were last set.
class ProductPage : public BrowsePage
{
    Q_OBJECT
public:
    static constexpr QSize kPictureBox = QSize(270, 350);

    explicit ProductPage(QWidget *parent = nullptr);

    QLabel *nameLabel() const { return m_name; }
    PictureBox *picture(int place) const { return m_pictures[size_t(place)]; }
    QLineEdit *holder(int place) const { return m_holders[size_t(place)]; }
    // The file the place shows now; empty when it shows nothing.
    QString shownFile(int place) const { return m_shownFiles[size_t(place)]; }

    // Shows a product: its name and its document's page pictures. The
    // holders name the pictures even when they are missing. Raises the
    // first picture error after every place shows what it can.
    void showProduct(const QString &name, const std::array<QString, 2> &documentPictures);
    // The same product in another language. Off screen only the name
    // changes; the pictures follow when the page is opened. A missing
    // picture keeps its holder as it was.
    void changeLanguage(const QString &name, const std::array<QString, 2> &documentPictures, bool onScreen);

Q_SIGNALS:
    void pictureClicked(int place);

private:
    enum class Holders { Always, WhereFound };
    void showPictures(Holders holders);
    void showInPlace(int place, const QImage &picture, const QString &file);
    void showFallback(int place);

    QLabel *m_name;
    std::array<PictureBox *, 2> m_pictures{};
    std::array<QLineEdit *, 2> m_holders{};
    std::array<QString, 2> m_documentPictures;
    std::array<QString, 2> m_shownFiles;
    PictureCache m_pictureCache;
};

} // namespace vitrana
