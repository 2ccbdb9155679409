#include "app/BuiltInPictures.h"

#include <memory>
#include <vector>

#include <QFile>
#include <QHash>
#include <QImage>

#include "platform/DecodedPicture.h"

namespace vitrana {

namespace {
// Pixmaps belong to the window's thread; only images decoded ahead on a
// worker wait here until that thread first asks for them.
QHash<QString, QPixmap> &decodedPictures()
{
    static QHash<QString, QPixmap> decoded;
    return decoded;
}

QHash<QString, std::shared_future<QImage>> &picturesDecodedAhead()
{
    static QHash<QString, std::shared_future<QImage>> ahead;
    return ahead;
}

// The built-in pictures are few and a run shows them at one or two design
// scales, so every scaled copy is kept, by the picture and its size.
QHash<QString, QPixmap> &scaledPictures()
{
    static QHash<QString, QPixmap> scaled;
    return scaled;
}

// The copy the build kept decoded, else the picture decoded now.
QImage decodedPicture(const QString &resource)
{
    QImage picture = DecodedPicture::builtIn(resource);
    if (picture.isNull() && QFile::exists(resource))
        picture = QImage(resource);
    return picture;
}
} // namespace

std::future<void> decodeBuiltInPicturesAhead(const QStringList &resources)
{
    // One worker, in the order given: the window asks for them in about
    // that order while it builds its pages on its own thread.
    auto promises = std::make_shared<std::vector<std::pair<QString, std::promise<QImage>>>>();
    for (const QString &resource : resources) {
        if (decodedPictures().contains(resource) || picturesDecodedAhead().contains(resource))
            continue;
        promises->emplace_back(resource, std::promise<QImage>());
        picturesDecodedAhead().insert(resource, promises->back().second.get_future().share());
    }
    if (promises->empty())
        return {};
    return std::async(std::launch::async, [promises] {
        for (auto &[resource, promise] : *promises)
            promise.set_value(decodedPicture(resource));
    });
}

QPixmap builtInPicture(const QString &resource)
{
    const auto found = decodedPictures().constFind(resource);
    if (found != decodedPictures().constEnd())
        return *found;
    QPixmap picture;
    if (const auto ahead = picturesDecodedAhead().constFind(resource); ahead != picturesDecodedAhead().constEnd()) {
        picture = QPixmap::fromImage(ahead->get());
        picturesDecodedAhead().erase(ahead);
    } else {
        picture = QPixmap::fromImage(decodedPicture(resource));
    }
    decodedPictures().insert(resource, picture);
    return picture;
}

QPixmap scaledBuiltInPicture(const QPixmap &picture, const QSize &pixels)
{
    if (picture.isNull() || picture.size() == pixels)
        return picture;
    // A built-in picture keeps its pixmap, and so its key, for the run.
    const QString key = QStringLiteral("%1@%2x%3").arg(picture.cacheKey()).arg(pixels.width()).arg(pixels.height());
    QPixmap &scaled = scaledPictures()[key];
    if (scaled.isNull())
        scaled = picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return scaled;
}

namespace {
struct BuiltInPictureName
{
    const char *name;
    bool button;
};

// Buttons have three looks, pages one picture.
template <std::size_t N>
QStringList pictureResources(const BuiltInPictureName (&pictures)[N])
{
    QStringList resources;
    for (const BuiltInPictureName &picture : pictures) {
        const QString base = QStringLiteral(":/images/") + QLatin1String(picture.name);
        resources << base + QStringLiteral(".png");
        if (picture.button)
            resources << base + QStringLiteral("_hover.png") << base + QStringLiteral("_pressed.png");
    }
    return resources;
}
} // namespace

QStringList builtInPicturesOfHomePage()
{
    const BuiltInPictureName pictures[] = {{"button_exit", true}, {"home", false}, {"button_language", true}};
    return pictureResources(pictures);
}

QStringList builtInPicturesOfOtherPages()
{
    const BuiltInPictureName pictures[] = {{"button_large", true},  {"menu", false},   {"button_nav", true},
                                           {"button_header", true}, {"browse", false}, {"decor", false}};
    return pictureResources(pictures);
}

} // namespace vitrana
