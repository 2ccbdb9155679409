#include "app/PictureService.h"

#include <atomic>

#include <QFileInfo>
#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>

#include "app/ProductPictures.h"
#include "platform/Logging.h"
#include "platform/PictureCache.h"
#include "platform/ThreadHandover.h"

namespace vitrana {

namespace {
// A pool whose threads are kept for the whole run, so a decode never starts
// on a cold thread: a thread started afresh spends longer on its first
// memory than on the picture.
class KeptPool : public QThreadPool
{
public:
    explicit KeptPool(int threads)
    {
        setMaxThreadCount(threads);
        setExpiryTimeout(-1);
    }
};

// The program's decode threads, by what they decode.
struct DecodeThreads
{
    // The two places of the product on show, each on a thread of its own,
    // both handed over at once by the screen's thread. No task here waits
    // on another.
    KeptPool shown{2};
    // Everything decoded ahead and the slideshow, one at a time.
    KeptPool background{1};
};

DecodeThreads &threads()
{
    static DecodeThreads pools;
    return pools;
}

PlacedPicture decodePlace(PictureCache &cache, const QString &file, const QString &fallback, const QSize &box)
{
    PlacedPicture placed;
    const auto attempt = [&placed, &cache, &box](const QString &path) {
        try {
            placed.picture = cache.load(path, box);
            placed.file = path;
            return true;
        } catch (const Error &error) {
            placed.error = error;
        } catch (const std::bad_alloc &) {
            placed.error = Error(QStringLiteral("Out of memory"));
        }
        return false;
    };
    if (attempt(file))
        return placed;
    // A place that cannot show its own picture shows the fallback, or
    // nothing when that fails too; the visitor hears of its own failure.
    const std::optional<Error> failure = placed.error;
    attempt(fallback);
    placed.error = failure;
    return placed;
}

// Decodes into the cache and keeps quiet: what failed is remembered and
// told when its product is shown.
void keepDecoded(PictureCache &cache, const QString &file, const QSize &box)
{
    try {
        cache.load(file, box);
    } catch (const Error &) {
        // Remembered by the cache and told when the product is shown.
    } catch (const std::bad_alloc &) {
        // Tried again, and told, when the product is shown.
    }
}

QImage decodeSlide(PictureCache &cache, const QString &file, const QSize &box)
{
    try {
        return cache.load(file, box);
    } catch (const Error &error) {
        qCWarning(lcPicture).noquote() << "Slideshow:" << error.message();
    } catch (const std::bad_alloc &) {
        qCWarning(lcPicture).noquote() << "Slideshow: out of memory for" << file;
    }
    return QImage();
}

// Runs work on pool and hands its result to done on context's thread.
template<typename Result, typename Work>
void runFor(QThreadPool &pool, QObject *context, Work work, std::function<void(const Result &)> done)
{
    auto *watcher = new ThreadHandover::Watcher<Result>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        done(ThreadHandover::resultOf(watcher->future()));
    });
    watcher->setFuture(ThreadHandover::run<Result>(pool, std::move(work)));
}
} // namespace

const Error *firstFailure(const PlacedPair &pair)
{
    for (const PlacedPicture &placed : pair) {
        if (placed.error)
            return &*placed.error;
    }
    return nullptr;
}

PictureService::PictureService(QObject *parent) : QObject(parent), m_cache(std::make_shared<PictureCache>())
{
    setObjectName(QStringLiteral("pictureService"));
    threads();
}

PictureService::~PictureService() = default;

PicturePair PictureService::shownFiles(const PicturePair &documentPictures)
{
    PicturePair files;
    for (size_t place = 0; place < files.size(); ++place)
        files[place] = QFileInfo(documentPictures[place]).isFile() ? documentPictures[place] : noImagePath();
    return files;
}

std::optional<PlacedPair> PictureService::decoded(const PicturePair &files, const QSize &box) const
{
    PlacedPair pair;
    try {
        for (size_t place = 0; place < files.size(); ++place) {
            pair[place] = {m_cache->cached(files[place], box), files[place], std::nullopt};
            if (pair[place].picture.isNull())
                return std::nullopt;
        }
    } catch (const Error &) {
        // A remembered failure is reported as a fresh one would be.
        return std::nullopt;
    }
    return pair;
}

namespace {
// The two places' decodes started at once on the shown threads; the one
// that ends last hands the pair on, to be read on the calling thread.
QFuture<PlacedPair> startPair(const std::shared_ptr<PictureCache> &cache, const PicturePair &files,
                              const QString &fallback, const QSize &box)
{
    struct Pair
    {
        QPromise<PlacedPair> promise;
        PlacedPair placed;
        std::atomic<int> left{2};
    };
    auto pair = std::make_shared<Pair>();
    pair->promise.start();
    QFuture<PlacedPair> future = pair->promise.future();
    QThread *reader = QThread::currentThread();
    for (size_t place = 0; place < files.size(); ++place) {
        ThreadHandover::start(threads().shown, [pair, place, cache, file = files[place], fallback, box, reader] {
            pair->placed[place] = decodePlace(*cache, file, fallback, box);
            if (pair->left.fetch_sub(1) == 1)
                ThreadHandover::finish(std::move(pair->promise), pair->placed, reader);
        });
    }
    return future;
}
} // namespace

void PictureService::show(const PicturePair &files, const QSize &box, QObject *context,
                          std::function<void(const PlacedPair &)> done)
{
    auto *watcher = new ThreadHandover::Watcher<PlacedPair>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        done(ThreadHandover::resultOf(watcher->future()));
    });
    watcher->setFuture(startPair(m_cache, files, noImagePath(), box));
}

// Both places decoded as show() decodes them, the caller waiting.
PlacedPair PictureService::decodePair(PictureCache &cache, const PicturePair &files, const QString &fallback,
                                      const QSize &box)
{
    // Not owned here: the caller's cache outlives the wait.
    const std::shared_ptr<PictureCache> borrowed(&cache, [](PictureCache *) {});
    return ThreadHandover::resultOf(startPair(borrowed, files, fallback, box));
}

void PictureService::decodeAhead(const QList<PicturePair> &documentPictures, const QSize &box)
{
    for (const PicturePair &pictures : documentPictures) {
        const PicturePair files = shownFiles(pictures);
        if (decoded(files, box))
            continue;
        ThreadHandover::start(threads().background, [cache = m_cache, files, box] {
            for (const QString &file : files)
                keepDecoded(*cache, file, box);
        });
    }
}

QImage PictureService::slideReady(const QString &file, const QSize &box) const
{
    try {
        return m_cache->cached(file, box);
    } catch (const Error &) {
        // Decoded again when it is asked for, and logged there.
        return QImage();
    }
}

void PictureService::slide(const QString &file, const QSize &box, QObject *context,
                           std::function<void(const QImage &)> done)
{
    runFor<QImage>(
        threads().background, context, [cache = m_cache, file, box] { return decodeSlide(*cache, file, box); },
        std::move(done));
}

void PictureService::decodeSlideAhead(const QString &file, const QSize &box)
{
    ThreadHandover::start(threads().background, [cache = m_cache, file, box] { decodeSlide(*cache, file, box); });
}

void PictureService::clear()
{
    m_cache->clear();
}

} // namespace vitrana
