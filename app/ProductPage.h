#pragma once

#include <array>
#include <memory>
#include <optional>

#include <QLineEdit>

#include "app/BrowsePage.h"
#include "app/PictureService.h"
#include "data/CatalogueTables.h"
#include "platform/Error.h"
#include "platform/ErrorBox.h"

namespace vitrana {

class FittedPicture;
class PictureCache;

// The product page: the product's name and the first two pages of its document.
// The page decides what each picture place shows: the document's page
// picture, or the fallback where that file is missing or cannot be shown.
// Pictures not already decoded are decoded by the picture service, so the
// page and its buttons answer while a large picture is read. A click on a place
// asks for the preview of exactly what it shows. The hidden holders keep
// the document's picture paths as they were last set.
class ProductPage : public BrowsePage
{
    Q_OBJECT
public:
    static constexpr QSize kPictureBox = catalogue::kProductPictureBox;

    // A picture that cannot be shown is told in errors.
    ProductPage(PictureService &pictures, const ErrorBox &errors, QWidget *parent = nullptr);
    ~ProductPage() override;

    QLabel *nameLabel() const { return m_name; }
    FittedPicture *picture(int place) const { return m_pictures[size_t(place)]; }
    QLineEdit *holder(int place) const { return m_holders[size_t(place)]; }
    // The file the place shows now; empty when it shows nothing.
    QString shownFile(int place) const { return m_shownFiles[size_t(place)]; }
    // Whether the pictures of the product shown are still being decoded.
    bool picturesPending() const { return m_pending; }
    // The device pixels a picture place has now: pictures are decoded for
    // it, so a page drawn larger shows them as sharp as at design size.
    QSize pictureBox() const;

    // Shows a product: its name and its document's page pictures. The
    // holders name the pictures even when they are missing. A picture that
    // cannot be shown is reported once both places show what they can,
    // the first place's failure first, as if they were decoded in turn.
    void showProduct(const QString &name, const std::array<QString, 2> &documentPictures);
    // Forgets every decoded picture: the catalogue's pictures were replaced.
    void dropPictures();
    // The same product in another language. Off screen only the name
    // changes; the pictures follow when the page is opened. A missing
    // picture keeps its holder as it was.
    void changeLanguage(const QString &name, const std::array<QString, 2> &documentPictures, bool onScreen);
    // Decodes the pictures of the products a swipe may open next, for the
    // box the page has now, after the one shown; they wait in the picture
    // service's cache.
    void decodeAhead(const QList<PicturePair> &documentPictures);
    // The picture service's cache, where the pictures this page shows are.
    std::shared_ptr<PictureCache> pictureCache() const;
    // The product's document on the web as a QR code; an empty address
    // shows none.
    void showDocumentAddress(const QString &address);
    QLabel *documentCode() const { return m_documentCode; }

Q_SIGNALS:
    void pictureClicked(int place);
    // A horizontal swipe, by a finger or a pointer dragged across the page:
    // to the left for the next product, to the right for the previous one.
    void nextRequested();
    void previousRequested();
    // Both places show their final pictures for the product last asked for.
    void picturesShown();

private:
    enum class Holders { Always, WhereFound };
    void showPictures(Holders holders);
    void place(const PlacedPair &pair);

    QLabel *m_name;
    QLabel *m_documentCode;
    std::array<FittedPicture *, 2> m_pictures{};
    std::array<QLineEdit *, 2> m_holders{};
    std::array<QString, 2> m_documentPictures;
    std::array<QString, 2> m_shownFiles;
    PictureService &m_pictureService;
    ErrorBox m_errors;
    quint64 m_request = 0;
    bool m_pending = false;
};

} // namespace vitrana
