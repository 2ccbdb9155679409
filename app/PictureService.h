#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

#include "platform/Error.h"
#include "platform/PictureCache.h"

namespace vitrana {

class PictureCache;

// The two page pictures of a product, by file, in place order.
using PicturePair = std::array<QString, 2>;

// What one picture place shows: the picture and the file it came from (the
// fallback when its own could not be shown; empty when nothing could), and
// the failure the visitor is told of, if its own picture failed.
struct PlacedPicture
{
    QImage picture;
    QString file;
    std::optional<Error> error;
};
using PlacedPair = std::array<PlacedPicture, 2>;

// The failure to tell of a pair: the first place's before the second's, as
// if they had been decoded in turn. Null when both showed their own.
const Error *firstFailure(const PlacedPair &pair);

// Decodes the catalogue's pictures and keeps them: the one owner of the
// picture cache and of the threads that decode. The product page and the
// slideshow ask it for pictures and never start a thread themselves.
//
// Order of work: the product the visitor asked for is decoded first, both
// places at once, each handed to its own thread by the screen's thread;
// the pictures a swipe may open next, and the slideshow's, come after, one
// at a time on a thread of their own, so they never take a thread from the
// product on show. The threads are the program's, kept from their first
// use to the end: a window made afresh never decodes on a cold thread. Qt's
// image scaling hands work to the global pool and waits for it, so no
// decode runs there.
//
// Everything is called from the screen's thread; results come back to it.
// A picture that cannot be decoded is remembered by the cache, so it costs
// its decode once, and is told again each time its product is shown.
class PictureService : public QObject
{
    Q_OBJECT
public:
    explicit PictureService(QObject *parent = nullptr);
    ~PictureService() override;

    // The files a product's places show: each document picture, or the
    // fallback picture where that file is missing.
    static PicturePair shownFiles(const PicturePair &documentPictures);

    // Both pictures as decoded before for box, or nothing when either would
    // need a decode; a remembered failure needs one, so it is told afresh.
    std::optional<PlacedPair> decoded(const PicturePair &files, const QSize &box) const;

    // The product on show: both files decoded for box at once, ahead of
    // everything decoded ahead, each place falling back to the fallback
    // picture. done(pair) runs on context's thread unless context is gone
    // first. A caller that has moved on ignores a late answer; the pictures
    // stay in the cache all the same.
    void show(const PicturePair &files, const QSize &box, QObject *context,
              std::function<void(const PlacedPair &)> done);

    // The products a visitor may open next (the neighbours of the one on
    // show), by their document pictures: decoded for box after the product
    // on show, one at a time, and kept in the cache. Pairs already decoded
    // are skipped. Failures are remembered and told when the product is
    // shown.
    void decodeAhead(const QList<PicturePair> &documentPictures, const QSize &box);

    // A single picture for the slideshow: the one kept for box, or a null
    // image when it needs a decode (or failed before).
    QImage slideReady(const QString &file, const QSize &box) const;
    // Decodes one picture in the background, after the product on show;
    // done(picture) runs on context's thread. A picture that cannot be
    // decoded is logged and comes as a null image: the slideshow shows the
    // next one rather than an error box to nobody.
    void slide(const QString &file, const QSize &box, QObject *context, std::function<void(const QImage &)> done);
    // The same, only kept for when it is shown.
    void decodeSlideAhead(const QString &file, const QSize &box);

    // Forgets every decoded picture and failure: the catalogue's pictures
    // were replaced.
    void clear();

    // The decoded pictures, bounded by their budget.
    PictureCache &cache() const { return *m_cache; }
    std::shared_ptr<PictureCache> sharedCache() const { return m_cache; }

    // The decode show() runs on its worker, both places at once, for the
    // tests and benchmarks that measure it without a window.
    static PlacedPair decodePair(PictureCache &cache, const PicturePair &files, const QString &fallback,
                                 const QSize &box);

private:
    // Shared with the decodes still running when the service goes away.
    std::shared_ptr<PictureCache> m_cache;
};

} // namespace vitrana
