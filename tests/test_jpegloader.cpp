/*
 * Checks JPEG loading, the picture cache and the decoding of a page's two pictures. Tests that
 * need a picture encode it with libjpeg, cut or splice the bytes where the case asks for it, write
 * them into one temporary folder and load them back by path. Failures come back as message text
 * through errorOf, so an expected refusal and an unexpected one are compared the same way. Cache
 * tests tell a hit from a decode by JpegLoader::decodeCount, read as the difference from a value
 * taken just before. The folder is shared by all tests, so a name written again replaces the
 * earlier file.
 */
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/Error.h"
#include "TestSupport.h"
#include "app/PictureService.h"
#include "platform/JpegLoader.h"
#include "platform/PictureCache.h"
#include "tests/fuzz/JpegBombs.h"

using vitrana::JpegLoader;
using vitrana::PictureCache;
using vitrana::PictureService;
using vitrana::PlacedPair;

namespace {
// Progressive means RGB input with a progressive scan script. Progressive CMYK has no kind of its
// own: it takes Cmyk plus a Tuning that sets the script.
enum class Kind { Rgb, Progressive, Gray, Cmyk };
// Encoder settings beyond the kind: sampling, coding, restart markers.
using Tuning = std::function<void(jpeg_compress_struct &)>;
} // namespace

// The macro specialises a Qt template and must stand at global scope, which is why the unnamed
// namespace is closed here and opened again below. Without it Kind could not be a column of test
// data.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Tuning)

namespace {

// Encodes with libjpeg itself, so the pictures under test can be grey,
// CMYK or progressive, which QImage's writer does not all offer.
QByteArray encode(const QImage &picture, Kind kind, int quality = 90, const Tuning &tune = {})
{
    // The error manager has to be in place before jpeg_create_compress, which already reports
    // through it. The standard one ends the process on a fatal error, so a picture that cannot be
    // encoded stops the whole run.
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer and size zero, libjpeg allocates the output itself and enlarges it as
    // needed. The buffer then belongs to this function, and jpeg_destroy_compress does not release
    // it.
    jpeg_mem_dest(&info, &buffer, &size);

    info.image_width = JDIMENSION(picture.width());
    info.image_height = JDIMENSION(picture.height());
    // RGB888 holds three bytes a pixel in the order red, green, blue, which is the row layout
    // JCS_RGB expects. Rows are fetched by constScanLine because QImage may pad them.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    switch (kind) {
    case Kind::Gray:
        info.input_components = 1;
        info.in_color_space = JCS_GRAYSCALE;
        break;
    case Kind::Cmyk:
        info.input_components = 4;
        info.in_color_space = JCS_CMYK;
        break;
    // Rgb and Progressive both come here; they part only at the scan script below.
    default:
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
    }
    // The defaults are derived from the input colour space, so that must be set first. They also
    // overwrite the coding settings, so quality, progression and tuning must follow.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (kind == Kind::Progressive)
        jpeg_simple_progression(&info);
    // An empty function, the default argument, is skipped. Tuning comes last so that it can
    // override anything chosen above, and before jpeg_start_compress, after which the settings
    // must not change.
    if (tune)
        tune(info);
    jpeg_start_compress(&info, TRUE);

    QByteArray cmykRow(picture.width() * 4, '\0');
    // jpeg_write_scanlines moves next_scanline on by the rows it took, and that is what ends the
    // loop.
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        JSAMPROW row = nullptr;
        if (kind == Kind::Gray) {
            // The cast is needed because libjpeg's row type is not const, although the compressor
            // only reads the samples.
            row = const_cast<JSAMPROW>(gray.constScanLine(y));
        } else if (kind == Kind::Cmyk) {
            // Stored inverted, the way Photoshop writes CMYK with its Adobe
            // marker: no black ink at all, and each ink the complement of
            // its light.
            const uchar *in = rgb.constScanLine(y);
            auto *out = reinterpret_cast<uchar *>(cmykRow.data());
            for (int x = 0; x < picture.width(); ++x) {
                // The complement of an ink is the light it leaves, so the RGB values can be copied
                // as they are. Pure red, 255 0 0, is stored as 255 0 0 255: no cyan, full magenta,
                // full yellow and no black.
                out[4 * x + 0] = in[3 * x + 0];
                out[4 * x + 1] = in[3 * x + 1];
                out[4 * x + 2] = in[3 * x + 2];
                out[4 * x + 3] = 255;
            }
            row = out;
        } else {
            row = const_cast<JSAMPROW>(rgb.constScanLine(y));
        }
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Finishing flushes the last bytes and sets buffer and size to their final values; neither may
    // be read before this.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // QByteArray makes its own copy here, so the buffer can be freed on the next line. It came
    // from malloc and therefore goes back through free, not delete.
    QByteArray bytes(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);
    return bytes;
}

// Soft shapes and hard edges, so a wrong scale shows as blur or shift.
QImage scene(QSize size)
{
    // A new QImage has undefined pixels. The gradient covers the whole rectangle first, so no
    // chance content gets into the encoded file.
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(240, 230, 200));
    gradient.setColorAt(1, QColor(40, 90, 160));
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(QColor(200, 30, 30));
    painter.drawEllipse(QRect(QPoint(0, 0), size / 2));
    return image;
}

// For an odd width the right half gets the extra column: 203 splits into 101 and 102. At width 1
// the left half is empty and the single pixel takes the right colour, so a one-pixel test has to
// pass the same colour twice.
QImage halves(QSize size, QColor left, QColor right)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, size.width() / 2, size.height(), left);
    painter.fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(), right);
    return image;
}

// Luma sampled h by v against chroma: 4:4:4 is 1x1, 4:2:0 is 2x2.
Tuning sampling(int h, int v)
{
    // Component 0 is luma once the defaults have turned RGB into YCbCr. The two chroma components
    // keep their factor of 1, so h and v are the ratio itself. They are captured by value because
    // the function is called after sampling has returned.
    return [h, v](jpeg_compress_struct &info) {
        info.comp_info[0].h_samp_factor = h;
        info.comp_info[0].v_samp_factor = v;
    };
}

// Where a marker first occurs, failing the test when it does not.
qsizetype markerAt(const QByteArray &bytes, uchar marker)
{
    // Inside coded data an FF byte is followed by a stuffed zero, so the search cannot stop at
    // picture data that merely looks like a marker.
    const qsizetype at = bytes.indexOf(QByteArray("\xFF", 1) + char(marker));
    // qFatal ends the whole program, so callers may use the result as an offset without testing
    // for -1.
    if (at < 0)
        qFatal("no marker %02x in the fixture", marker);
    return at;
}

// Takes its bytes by value, so the fixture passed in stays unharmed and can serve as the intact
// picture to compare with.
QByteArray inserted(QByteArray bytes, qsizetype at, const QByteArray &extra)
{
    return bytes.insert(at, extra);
}

// The expected text of a failure that carries a bare libjpeg message code, as numbered in
// jerror.h. It is compared whole, so a change of wording in the loader must be repeated here.
QString jpegError(int code)
{
    return QStringLiteral("JPEG error #%1").arg(code);
}

QString tooManyScans(const QString &path)
{
    return QStringLiteral("The picture \"%1\" is stored in too many scans to be shown without a long wait.").arg(path);
}

// Asks the C library at run time, because the wording of an errno differs between systems and a
// fixed text would tie the test to one of them.
QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// JPEG is lossy, so each colour channel may be off by up to 40: for an expected 255, a value of
// 215 passes and 214 does not. Alpha gets no tolerance, since a decoded picture must be opaque.
bool near(QRgb pixel, QColor expected)
{
    constexpr int kTolerance = 40;
    return std::abs(qRed(pixel) - expected.red()) <= kTolerance
           && std::abs(qGreen(pixel) - expected.green()) <= kTolerance
           && std::abs(qBlue(pixel) - expected.blue()) <= kTolerance && qAlpha(pixel) == 255;
}

// The message of the Error that work raises, empty when it raises none;
// anything else it throws fails the test.
template<typename Work>
QString errorOf(Work work)
{
    // The return value of work is dropped, so callers that need the picture assign it inside the
    // lambda. When work raises an Error that assignment never happens and their picture stays
    // null.
    try {
        work();
    } catch (const vitrana::Error &error) {
        return error.message();
    }
    return QString();
}

} // namespace

// Decoding, refusals, the pair and the cache, on JPEG files written into a
// sandbox by the fixture itself.
class TestJpegLoader : public QObject
{
    Q_OBJECT

private:
    // Replaces any file of the same name and returns its full path. The file is closed when the
    // function returns, so its bytes are on hand for the loader that opens it next.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        // A short write counts as a failure too; otherwise a full disk would look like a damaged
        // picture in some later test.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // These bytes do not begin with a JPEG start marker, so loading the file gives JERR_NO_SOI.
    QString garbagePath() { return write(QStringLiteral("garbage.jpg"), QByteArray("GIF89a not a JPEG at all")); }

    // Made together with the test object and deleted with its content when that object goes, so
    // tests need not remove their files.
    QTemporaryDir m_dir;

private Q_SLOTS:
    // When this check fails QtTest runs none of the tests, so the others can rely on the folder
    // being there.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void fitSize_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("expected");
        // The side that needs the stronger shrink decides for both. Here width needs 200/1000 and
        // height 200/500, so both sides are multiplied by 0.2 and give 200 by 100.
        QTest::newRow("larger, width decides") << QSize(1000, 500) << QSize(200, 200) << QSize(200, 100);
        QTest::newRow("larger, height decides") << QSize(500, 1000) << QSize(200, 200) << QSize(100, 200);
        // A picture that already fits is never enlarged to fill the box.
        QTest::newRow("smaller stays") << QSize(120, 80) << QSize(270, 350) << QSize(120, 80);
        QTest::newRow("exactly the box") << QSize(270, 350) << QSize(270, 350) << QSize(270, 350);
        QTest::newRow("one side too long") << QSize(300, 100) << QSize(270, 350) << QSize(270, 90);
        // The other side is rounded, not cut off: 600 * 270 / 800 is 202.5 and becomes 203.
        QTest::newRow("landscape into portrait") << QSize(800, 600) << QSize(270, 350) << QSize(270, 203);
        QTest::newRow("A4 150 dpi") << QSize(1240, 1754) << QSize(270, 350) << QSize(247, 350);
        // Two rows shrunk to a tenth would round to none, and an image without rows is null, so
        // the smaller side is held at one pixel.
        QTest::newRow("sliver keeps a pixel") << QSize(3000, 2) << QSize(300, 300) << QSize(300, 1);
        // Both the invalid size, which is -1 by -1, and 0 by 0 mean that there is no limit.
        QTest::newRow("no box") << QSize(800, 600) << QSize() << QSize(800, 600);
        QTest::newRow("zero box") << QSize(800, 600) << QSize(0, 0) << QSize(800, 600);
    }

    void fitSize()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, box);
        QFETCH(QSize, expected);
        QCOMPARE(JpegLoader::fitSize(picture, box), expected);
    }

    // The result is how many eighths of full size libjpeg is asked to decode. It has to cover the
    // fitted size, not the box: 800 by 600 in 270 by 350 is shown at 270 by 203, so 4 eighths, 400
    // by 300, are enough although 300 is less than 350.
    void scaleEighths_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<int>("expected");
        QTest::newRow("A4 300 dpi") << QSize(2480, 3508) << QSize(270, 350) << 1;
        // One eighth gives 155 by 220, less than the fitted 247 by 350. Two eighths give 310 by
        // 439, which cover it.
        QTest::newRow("A4 150 dpi") << QSize(1240, 1754) << QSize(270, 350) << 2;
        // 3 eighths would cover, but cost more than 4.
        QTest::newRow("landscape") << QSize(800, 600) << QSize(270, 350) << 4;
        QTest::newRow("A4 150 dpi in a kiosk's box") << QSize(1240, 1754) << QSize(417, 540) << 4;
        // 6 eighths would cover, but cost more than the whole picture.
        QTest::newRow("A4 150 dpi at three quarters") << QSize(1240, 1754) << QSize(900, 1300) << 8;
        QTest::newRow("an eighth exactly") << QSize(1000, 1000) << QSize(125, 125) << 1;
        // libjpeg rounds a scaled side up, so an eighth of 1001 is 126 and covers 125. Rounding
        // down elsewhere in the sum would ask for needless work.
        QTest::newRow("rounded up eighth covers") << QSize(1001, 1001) << QSize(125, 125) << 1;
        // Nothing below full size covers 270 columns here: 7 eighths of 271 are 238.
        QTest::newRow("barely larger") << QSize(271, 350) << QSize(270, 350) << 8;
        QTest::newRow("fits already") << QSize(200, 100) << QSize(270, 350) << 8;
        QTest::newRow("no box") << QSize(2480, 3508) << QSize() << 8;
    }

    void scaleEighths()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, box);
        QFETCH(int, expected);
        QCOMPARE(JpegLoader::scaleEighths(picture, box), expected);
    }

    void decodedSize_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("landscape") << QSize(800, 600) << Kind::Rgb << QSize(270, 350) << QSize(270, 203);
        QTest::newRow("A4 150 dpi") << QSize(1240, 1754) << Kind::Rgb << QSize(270, 350) << QSize(247, 350);
        // One column too many shrinks the height as well: 350 * 270 / 271 is 348.7, shown as 349.
        QTest::newRow("barely larger") << QSize(271, 350) << Kind::Rgb << QSize(270, 350) << QSize(270, 349);
        QTest::newRow("odd size") << QSize(1001, 333) << Kind::Rgb << QSize(64, 64) << QSize(64, 21);
        QTest::newRow("smaller than box") << QSize(200, 100) << Kind::Rgb << QSize(270, 350) << QSize(200, 100);
        QTest::newRow("exactly the box") << QSize(270, 350) << Kind::Rgb << QSize(270, 350) << QSize(270, 350);
        QTest::newRow("no box") << QSize(640, 480) << Kind::Rgb << QSize() << QSize(640, 480);
        QTest::newRow("progressive") << QSize(800, 600) << Kind::Progressive << QSize(100, 100) << QSize(100, 75);
        QTest::newRow("grey") << QSize(800, 600) << Kind::Gray << QSize(100, 100) << QSize(100, 75);
        QTest::newRow("cmyk") << QSize(800, 600) << Kind::Cmyk << QSize(100, 100) << QSize(100, 75);
    }

    // Loads a real file, so the size now results from libjpeg's scale and the loader's own shrink
    // together. The format must be RGB32 for grey and CMYK files too, so that whoever paints the
    // picture has one layout to deal with.
    void decodedSize()
    {
        QFETCH(QSize, picture);
        QFETCH(Kind, kind);
        QFETCH(QSize, box);
        QFETCH(QSize, expected);
        const QString path = write(QStringLiteral("sized.jpg"), encode(scene(picture), kind));
        const QImage image = JpegLoader::load(path, box);
        QCOMPARE(image.size(), expected);
        QCOMPARE(image.format(), QImage::Format_RGB32);
    }

    void colours_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QColor>("left");
        QTest::addColumn<QColor>("right");
        // Red beside blue shows up swapped channels, which a picture of one grey tone would hide.
        QTest::newRow("rgb scaled") << Kind::Rgb << QSize(100, 100) << QColor(Qt::red) << QColor(Qt::blue);
        QTest::newRow("rgb full") << Kind::Rgb << QSize() << QColor(Qt::red) << QColor(Qt::blue);
        // Green and yellow differ in the red channel alone, so a channel that is lost or mixed up
        // cannot pass on both sides.
        QTest::newRow("progressive") << Kind::Progressive << QSize(100, 100) << QColor(Qt::green) << QColor(Qt::yellow);
        QTest::newRow("grey") << Kind::Gray << QSize(100, 100) << QColor(Qt::black) << QColor(Qt::white);
        QTest::newRow("cmyk") << Kind::Cmyk << QSize(100, 100) << QColor(Qt::red) << QColor(Qt::blue);
    }

    void colours()
    {
        QFETCH(Kind, kind);
        QFETCH(QSize, box);
        QFETCH(QColor, left);
        QFETCH(QColor, right);
        const QString path = write(QStringLiteral("halves.jpg"), encode(halves(QSize(800, 400), left, right), kind));
        const QImage image = JpegLoader::load(path, box);
        // The pixels are taken one eighth and seven eighths across, far from the seam where
        // scaling and coarse chroma blend the colours. In a picture 100 wide these are columns 12
        // and 87, with the seam at 50.
        const int y = image.height() / 2;
        const QRgb leftPixel = image.pixel(image.width() / 8, y);
        const QRgb rightPixel = image.pixel(image.width() * 7 / 8, y);
        QVERIFY2(near(leftPixel, left), qPrintable(QColor(leftPixel).name()));
        QVERIFY2(near(rightPixel, right), qPrintable(QColor(rightPixel).name()));
    }

    // The last step from libjpeg's eighth to the shown size is the
    // loader's own; the picture must look as Qt's smooth scale of the same
    // eighth would: fine lines, grain and colour edges, in every kind.
    void shrinksLikeQtSmoothScale_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QSize>("box");
        QTest::newRow("A4 150 dpi in the page's box") << QSize(1240, 1754) << Kind::Rgb << QSize(270, 350);
        QTest::newRow("A4 150 dpi in a kiosk's box") << QSize(1240, 1754) << Kind::Rgb << QSize(417, 540);
        QTest::newRow("A4 300 dpi in the page's box") << QSize(2480, 3508) << Kind::Rgb << QSize(270, 350);
        QTest::newRow("only narrower") << QSize(640, 80) << Kind::Rgb << QSize(600, 400);
        QTest::newRow("only lower") << QSize(80, 640) << Kind::Rgb << QSize(400, 600);
        QTest::newRow("odd sizes") << QSize(1001, 333) << Kind::Rgb << QSize(97, 97);
        QTest::newRow("progressive") << QSize(1240, 1754) << Kind::Progressive << QSize(270, 350);
        QTest::newRow("grey") << QSize(1240, 1754) << Kind::Gray << QSize(270, 350);
        QTest::newRow("cmyk") << QSize(1240, 1754) << Kind::Cmyk << QSize(270, 350);
    }

    // Loads the file twice: once into the box, and once into a box exactly as large as libjpeg's
    // reduced picture, where the loader has nothing left to shrink. Qt then scales the second
    // picture to the size of the first, so the two differ in the last step alone.
    void shrinksLikeQtSmoothScale()
    {
        QFETCH(QSize, picture);
        QFETCH(Kind, kind);
        QFETCH(QSize, box);
        QImage detailed = scene(picture);
        {
            // The painter has its own block so that it is finished before the pixels are written
            // directly through scanLine below.
            QPainter painter(&detailed);
            for (int x = 0; x < picture.width(); x += 7)
                painter.fillRect(x, picture.height() / 2, 2, picture.height() / 2, Qt::black);
        }
        // A fixed seed gives the same grain on every run, so a difference near the limit does not
        // come and go.
        QRandomGenerator grain(7);
        for (int y = 0; y < picture.height() / 2; ++y) {
            auto *line = reinterpret_cast<QRgb *>(detailed.scanLine(y));
            for (int x = 0; x < picture.width(); ++x) {
                // bounded(41) gives 0 to 40, so the noise runs from -20 to 20. Green gets it with
                // the opposite sign, which makes the grain vary in colour and not just in
                // brightness.
                const int noise = grain.bounded(41) - 20;
                line[x] = qRgb(std::clamp(qRed(line[x]) + noise, 0, 255), std::clamp(qGreen(line[x]) - noise, 0, 255),
                               std::clamp(qBlue(line[x]) + noise / 2, 0, 255));
            }
        }
        const QString path = write(QStringLiteral("detailed.jpg"), encode(detailed, kind));
        const QImage shown = JpegLoader::load(path, box);
        QCOMPARE(shown.size(), JpegLoader::fitSize(picture, box));
        const int eighths = JpegLoader::scaleEighths(picture, box);
        // Adding 7 before the division rounds up as libjpeg does. For 1240 by 1754 at 2 eighths
        // this gives 310 by 439.
        const QImage eighth =
            JpegLoader::load(path, QSize((picture.width() * eighths + 7) / 8, (picture.height() * eighths + 7) / 8));
        // Were both sizes equal there would be no last step to judge, and the comparison would
        // pass without testing anything.
        QVERIFY(eighth.size() != shown.size());
        const QImage expected = eighth.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        double total = 0;
        int worst = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb a = shown.pixel(x, y);
                const QRgb b = expected.pixel(x, y);
                for (const int difference : {qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b)}) {
                    total += std::abs(difference);
                    worst = std::max(worst, std::abs(difference));
                }
            }
        }
        // Every pixel adds three differences, hence the factor 3. It is a double so that the
        // division keeps its fraction.
        const double mean = total / (3.0 * shown.width() * shown.height());
        // The two limits catch different things. One wrong pixel hardly moves the mean but shows
        // in the worst value; a shift of 1 in every channel has a worst of just 1, yet its mean of
        // 1 is over 0.75.
        QVERIFY2(worst <= 3 && mean <= 0.75, qPrintable(QStringLiteral("worst %1, mean %2").arg(worst).arg(mean)));
    }

    // Complete pictures, however they were coded, and complete pictures
    // with something harmless around their data: all of them are shown.
    void wholePicture_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("intact"); // the same picture unharmed, when spliced
        QTest::addColumn<QColor>("left");
        QTest::addColumn<QColor>("right");
        // Sides that are no multiple of a block, so the edges are decoded too.
        const QImage picture = halves(QSize(203, 117), Qt::red, Qt::blue);
        const auto coded = [&](Kind kind, const Tuning &tune = {}) { return encode(picture, kind, 90, tune); };
        const Tuning arithmetic = [](jpeg_compress_struct &info) { info.arith_code = TRUE; };
        // One restart marker follows each row of coded blocks except the last. With 2 by 2
        // sampling such a row is 16 pixels high, so 117 rows make 8 of them with 7 markers
        // between, the first being D0.
        const Tuning restarts = [](jpeg_compress_struct &info) { info.restart_in_rows = 1; };
        const QByteArray baseline = coded(Kind::Rgb);
        const QByteArray progressive = coded(Kind::Progressive);
        const QByteArray arithmeticCoded = coded(Kind::Rgb, arithmetic);
        const QByteArray restartCoded = coded(Kind::Rgb, restarts);
        const QByteArray stray("\x01\x02\x03", 3);
        const QColor red(Qt::red), blue(Qt::blue);
        // An empty intact means that the bytes are a whole picture as they stand and are compared
        // with themselves.
        const auto row = [&](const char *name, const QByteArray &bytes, const QByteArray &intact = QByteArray()) {
            QTest::newRow(name) << bytes << intact << red << blue;
        };

        row("4:2:0", coded(Kind::Rgb, sampling(2, 2)));
        row("4:2:2", coded(Kind::Rgb, sampling(2, 1)));
        row("4:4:0", coded(Kind::Rgb, sampling(1, 2)));
        row("4:4:4", coded(Kind::Rgb, sampling(1, 1)));
        row("progressive", progressive);
        row("progressive 4:4:4", coded(Kind::Progressive, sampling(1, 1)));
        // libjpeg's script for four components: 18 scans.
        row("cmyk progressive", coded(Kind::Cmyk, [](jpeg_compress_struct &info) { jpeg_simple_progression(&info); }));
        row("arithmetic", arithmeticCoded);
        row("arithmetic progressive", coded(Kind::Progressive, arithmetic));
        row("restart markers", restartCoded);
        row("restart markers, progressive", coded(Kind::Progressive, restarts));
        // Black on both sides is a signal, not an expected colour: wholePicture then checks just
        // that the left half is lighter than the right.
        QTest::newRow("grey") << coded(Kind::Gray) << QByteArray() << QColor(Qt::black) << QColor(Qt::black);
        QTest::newRow("one pixel") << encode(halves(QSize(1, 1), Qt::green, Qt::green), Kind::Rgb) << QByteArray()
                                   << QColor(Qt::green) << QColor(Qt::green);
        // 0xDA starts the scan, so the stray bytes land between the last header segment and the
        // picture data.
        row("stray bytes before a header marker", inserted(baseline, markerAt(baseline, 0xDA), stray), baseline);
        row("stray bytes before a restart marker", inserted(restartCoded, markerAt(restartCoded, 0xD0), stray),
            restartCoded);
        // The end marker is the last two bytes of the file, so this offset puts the stray bytes
        // right in front of it.
        row("stray bytes before the end marker", inserted(baseline, baseline.size() - 2, stray), baseline);
        row("stray bytes between scans", inserted(progressive, progressive.lastIndexOf("\xFF\xDA"), stray), progressive);
        // All picture data is there and just the end marker is cut off. The loader has to tell
        // this from the cut files in damagedFile_data, where data itself is missing.
        row("no end marker", baseline.left(baseline.size() - 2), baseline);
        row("no end marker, progressive", progressive.left(progressive.size() - 2), progressive);
        row("no end marker, arithmetic", arithmeticCoded.left(arithmeticCoded.size() - 2), arithmeticCoded);
        row("no end marker, restart markers", restartCoded.left(restartCoded.size() - 2), restartCoded);
        // What follows the end includes the start of another JPEG, which must not be taken for a
        // continuation of the first.
        row("bytes after the end marker", baseline + QByteArray(300, '\x5A') + baseline.left(100), baseline);
    }

    void wholePicture()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, intact);
        QFETCH(QColor, left);
        QFETCH(QColor, right);
        const QString path = write(QStringLiteral("whole.jpg"), bytes);
        const QString intactPath = write(QStringLiteral("intact.jpg"), intact.isEmpty() ? bytes : intact);
        // An empty box decodes at full size, while 100 by 100 goes through libjpeg's reduced
        // decode and the loader's shrink. A file has to be accepted on both ways.
        for (const QSize &box : {QSize(), QSize(100, 100)}) {
            QImage image;
            // An Error is turned into text here, so a refused picture is reported with its reason
            // instead of as an uncaught exception.
            QCOMPARE(errorOf([&] { image = JpegLoader::load(path, box); }), QString());
            // Spliced, the picture is the very same as unharmed.
            QCOMPARE(image, JpegLoader::load(intactPath, box));
            const int y = image.height() / 2;
            const QRgb leftPixel = image.pixel(image.width() / 8, y);
            const QRgb rightPixel = image.pixel(image.width() * 7 / 8, y);
            if (left == Qt::black && right == Qt::black) {
                // Grey: red and blue turn into two greys, the red side lighter.
                QVERIFY2(qGray(leftPixel) > qGray(rightPixel) + 20, qPrintable(QColor(leftPixel).name()));
                // The comparison with near would fail for greys, since black merely stands for a
                // grey picture here.
                continue;
            }
            QVERIFY2(near(leftPixel, left), qPrintable(QColor(leftPixel).name()));
            QVERIFY2(near(rightPixel, right), qPrintable(QColor(rightPixel).name()));
        }
    }

    void damagedFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("code"); // -1: any of libjpeg's
        const QByteArray whole = encode(scene(QSize(640, 480)), Kind::Rgb);
        const QByteArray progressive = encode(scene(QSize(640, 480)), Kind::Progressive);
        const QByteArray arithmetic =
            encode(scene(QSize(640, 480)), Kind::Rgb, 90, [](jpeg_compress_struct &info) { info.arith_code = TRUE; });
        const QByteArray restarts =
            encode(scene(QSize(640, 480)), Kind::Rgb, 90, [](jpeg_compress_struct &info) { info.restart_in_rows = 1; });
        // The noise starts with a valid start marker, so the loader gets past the first check and
        // meets the random bytes as if they were segments. Which error they lead to is left open,
        // hence the code -1.
        QByteArray noise("\xFF\xD8", 2);
        QRandomGenerator random(42);
        for (int i = 0; i < 2000; ++i)
            noise.append(char(random.bounded(256)));

        QTest::newRow("empty") << QByteArray() << int(JERR_INPUT_EMPTY);
        QTest::newRow("not a JPEG") << QByteArray("GIF89a not a JPEG at all") << int(JERR_NO_SOI);
        QTest::newRow("noise after SOI") << noise << -1;
        // To libjpeg a premature end is just a warning: it would go on and fill in what is
        // missing. The loader has to turn it into an error, or half a picture would be shown as a
        // whole one.
        QTest::newRow("header cut") << whole.left(120) << int(JWRN_JPEG_EOF);
        QTest::newRow("first half") << whole.left(whole.size() / 2) << int(JWRN_JPEG_EOF);
        QTest::newRow("progressive first half") << progressive.left(progressive.size() / 2) << int(JWRN_JPEG_EOF);
        // Cut between scans: every row there, but coarse.
        QTest::newRow("progressive without its last scan")
            << progressive.left(progressive.lastIndexOf(QByteArray("\xFF\xDA", 2))) << int(JWRN_JPEG_EOF);
        // This takes the end marker and coded data before it. Every row can still be drawn from
        // the earlier scans, so the cut must be noticed by the missing data and not by missing
        // rows.
        QTest::newRow("progressive last scan cut")
            << progressive.left(progressive.size() - 200) << int(JWRN_JPEG_EOF);
        QTest::newRow("arithmetic first half") << arithmetic.left(arithmetic.size() / 2) << int(JWRN_JPEG_EOF);
        QTest::newRow("restarts first half") << restarts.left(restarts.size() / 2) << int(JWRN_JPEG_EOF);
    }

    void damagedFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, code);
        const QString path = write(QStringLiteral("damaged.jpg"), bytes);
        // A reduced decode must not hide the damage, so both ways have to give the same error.
        for (const QSize &box : {QSize(), QSize(100, 100)}) {
            const QString message = errorOf([&] { JpegLoader::load(path, box); });
            if (code >= 0)
                QCOMPARE(message, jpegError(code));
            else
                QVERIFY2(QRegularExpression(QStringLiteral("^JPEG error #\\d+$")).match(message).hasMatch(),
                         qPrintable(message));
        }
    }

    void unopenableFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason"); // empty: any the system gives
        QTest::newRow("missing") << QStringLiteral("absent.jpg") << systemReason(ENOENT);
        QTest::newRow("folder") << QStringLiteral("folder.jpg") << QString();
    }

    void unopenableFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        // Makes a folder with a picture's name. It is made for the missing row too, where it has
        // no effect because that row asks for another name.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder.jpg")));
        const QString path = m_dir.filePath(name);
        const QString message = errorOf([&] { JpegLoader::load(path, QSize(100, 100)); });
        const QString prefix = QStringLiteral("Cannot open file \"%1\". ").arg(path);
        QVERIFY2(message.startsWith(prefix), qPrintable(message));
        // Some reason must follow the prefix even in the row where its wording is left to the
        // system.
        QVERIFY2(message.size() > prefix.size(), qPrintable(message));
        if (!reason.isEmpty())
            QCOMPARE(message, prefix + reason);
    }

    void absurdDimensions_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("refused");
        QTest::newRow("65000 square") << 65000 << 65000 << true;
        QTest::newRow("too wide") << 40000 << 16 << true;
        QTest::newRow("too tall") << 16 << 40000 << true;
        // Each side is well under the 30000 let through in the last row, so it is the product, 144
        // million pixels, that gets refused.
        QTest::newRow("too many pixels") << 12000 << 12000 << true;
        // Allowed through, then found short of data like any damaged file.
        QTest::newRow("largest side allowed") << 30000 << 3000 << false;
    }

    // Changes just the size declared in the header of a small picture, so an enormous picture is
    // claimed by a file of few bytes. The refusal must come from the header alone, before memory
    // is taken for the pixels.
    void absurdDimensions()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, refused);
        QByteArray bytes = encode(scene(QSize(16, 16)), Kind::Rgb);
        // Baseline frame header: FF C0, length, precision, height, width.
        const qsizetype frame = bytes.indexOf(QByteArray("\xFF\xC0", 2));
        // Without this check a header that was not found would give -1, and the size would be
        // written over other bytes of the file.
        QVERIFY(frame > 0);
        // The format stores the high byte first: 40000 is 9C40 in hexadecimal and goes in as 9C,
        // then 40.
        bytes[frame + 5] = char(height >> 8);
        bytes[frame + 6] = char(height & 0xFF);
        bytes[frame + 7] = char(width >> 8);
        bytes[frame + 8] = char(width & 0xFF);
        const QString path = write(QStringLiteral("absurd.jpg"), bytes);

        // Full size on purpose: a picture of this size would not fit in
        // memory, so anything but the refusal shows up as another message.
        const QString message = errorOf([&] { JpegLoader::load(path); });
        if (refused)
            QCOMPARE(message, QStringLiteral("Picture \"%1\" is too large (%2 by %3 pixels)").arg(path).arg(width).arg(height));
        else
            QVERIFY2(message.startsWith(QLatin1String("JPEG error #")), qPrintable(message));
    }

    // One byte over the limit must be enough. The file holds no JPEG at all, so this message
    // appears only if the size is judged before the content.
    void oversizedFile()
    {
        const QString path = m_dir.filePath(QStringLiteral("huge.jpg"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Sparse: the size is what is judged, not the bytes.
        QVERIFY(file.resize(JpegLoader::kMaxFileBytes + 1));
        file.close();
        QCOMPARE(errorOf([&] { JpegLoader::load(path); }),
                 QStringLiteral("The file \"%1\" is too large for a picture (%2 bytes)")
                     .arg(path)
                     .arg(JpegLoader::kMaxFileBytes + 1));
    }

    void pairErrorOrder_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // With two failures the first place wins, whatever kind of failure each is; the last two
        // rows swap the files to show it.
        QTest::addColumn<QString>("failing"); // the one whose error comes out; empty: none
        QTest::newRow("both good") << "good" << "other" << "";
        QTest::newRow("first missing") << "missing" << "good" << "missing";
        QTest::newRow("second damaged") << "good" << "garbage" << "garbage";
        QTest::newRow("both bad, missing first") << "missing" << "garbage" << "missing";
        QTest::newRow("both bad, damaged first") << "garbage" << "missing" << "garbage";
    }

    void pairErrorOrder()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, failing);
        const QMap<QString, QString> paths = {
            {QStringLiteral("good"), write(QStringLiteral("good.jpg"), encode(scene(QSize(800, 600)), Kind::Rgb))},
            {QStringLiteral("other"), write(QStringLiteral("other.jpg"), encode(scene(QSize(600, 800)), Kind::Rgb))},
            {QStringLiteral("garbage"), garbagePath()},
            {QStringLiteral("missing"), m_dir.filePath(QStringLiteral("missing.jpg"))},
        };
        // The missing file's reason is asked from the system, while the damaged file gives a bare
        // libjpeg code.
        const QMap<QString, QString> messages = {
            {QStringLiteral("garbage"), jpegError(JERR_NO_SOI)},
            {QStringLiteral("missing"), QStringLiteral("Cannot open file \"%1\". %2")
                                            .arg(paths[QStringLiteral("missing")], systemReason(ENOENT))},
        };

        // The product page's decode: both places at once, each falling back
        // to the stand-in picture.
        const QString fallback = paths[QStringLiteral("other")];
        // A new cache for every row, so a failure remembered from an earlier row cannot answer for
        // this one.
        PictureCache cache;
        const PlacedPair pair =
            PictureService::decodePair(cache, {paths[first], paths[second]}, fallback, QSize(270, 350));
        // The result is null when neither place failed. Otherwise it points to an error held by
        // the pair, so the pair must outlive it.
        const vitrana::Error *failure = vitrana::firstFailure(pair);
        if (!failing.isEmpty()) {
            QVERIFY(failure);
            QCOMPARE(failure->message(), messages[failing]);
            for (const auto &placed : pair) {
                // A place that failed names the fallback as its file, so whoever opens that place
                // later gets the picture that is shown there.
                if (placed.error)
                    QCOMPARE(placed.file, fallback);
            }
            return;
        }
        QVERIFY(!failure);
        QCOMPARE(pair[0].picture.size(), QSize(270, 203));
        // The portrait picture is limited by its height: 600 * 350 / 800 is 262.5, rounded to 263.
        QCOMPARE(pair[1].picture.size(), QSize(263, 350));
    }

    void cacheHit()
    {
        const QString a = write(QStringLiteral("a.jpg"), encode(scene(QSize(800, 600)), Kind::Rgb));
        const QString b = write(QStringLiteral("b.jpg"), encode(scene(QSize(600, 800)), Kind::Rgb));
        PictureCache cache;
        const std::uint64_t before = JpegLoader::decodeCount();
        const QImage first = cache.load(a, QSize(270, 350));
        // Back and forth between two products, as a language switch does.
        cache.load(b, QSize(270, 350));
        const QImage again = cache.load(a, QSize(270, 350));
        cache.load(b, QSize(270, 350));
        // Four loads, two decodes: each picture was decoded on its first visit and came from the
        // cache on its second.
        QCOMPARE(JpegLoader::decodeCount() - before, 2u);
        // Equal cache keys mean that both images share the same pixel data, so a hit costs no copy
        // either.
        QCOMPARE(again.cacheKey(), first.cacheKey());
        // Through a path spelled differently, still the same file.
        cache.load(QDir(m_dir.path()).filePath(QStringLiteral("./a.jpg")), QSize(270, 350));
        QCOMPARE(JpegLoader::decodeCount() - before, 2u);
        // Another place is another picture.
        QCOMPARE(cache.load(a, QSize(100, 100)).size(), QSize(100, 75));
        QCOMPARE(JpegLoader::decodeCount() - before, 3u);
    }

    void cacheSeesChangedFile_data()
    {
        QTest::addColumn<bool>("newContent");
        QTest::newRow("rewritten") << true;
        QTest::newRow("only touched") << false;
    }

    // A new modification time alone must cause a decode, even when the content is the same. The
    // cache is expected to go by the file's state on disk, not by a comparison of bytes.
    void cacheSeesChangedFile()
    {
        QFETCH(bool, newContent);
        const QString path = write(QStringLiteral("changing.jpg"), encode(scene(QSize(800, 600)), Kind::Rgb));
        PictureCache cache;
        QCOMPARE(cache.load(path, QSize(270, 350)).size(), QSize(270, 203));
        if (newContent)
            write(QStringLiteral("changing.jpg"), encode(scene(QSize(600, 800)), Kind::Rgb));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Two writes in quick succession can get the same time stamp on a coarse clock. Setting
        // the time ten seconds ahead, after the rewrite, makes the change certain to be seen.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime));
        file.close();

        const std::uint64_t before = JpegLoader::decodeCount();
        const QImage image = cache.load(path, QSize(270, 350));
        QCOMPARE(JpegLoader::decodeCount() - before, 1u);
        QCOMPARE(image.size(), newContent ? QSize(263, 350) : QSize(270, 203));
    }

    void cacheEvictsLeastRecentlyUsed_data()
    {
        // Each picture decodes to 400 by 300 RGB32: 469 KiB.
        QTest::addColumn<qint64>("budget");
        QTest::addColumn<QString>("order");
        QTest::addColumn<int>("decodes");
        // 400 * 300 * 4 is 480000 bytes a picture, so the default budget keeps all three and each
        // is decoded once.
        QTest::newRow("room for all") << qint64(PictureCache::kDefaultBudgetBytes) << "ABACAB" << 3;
        // C pushes out B, the one least recently shown, not A.
        QTest::newRow("room for two") << qint64(1000 * 1024) << "ABACAB" << 4;
        QTest::newRow("room for one") << qint64(600 * 1024) << "ABAB" << 4;
        // A picture larger than the whole budget is still returned, just not kept, so the second A
        // is decoded again.
        QTest::newRow("room for none") << qint64(100 * 1024) << "AA" << 2;
    }

    void cacheEvictsLeastRecentlyUsed()
    {
        QFETCH(qint64, budget);
        QFETCH(QString, order);
        QFETCH(int, decodes);
        QMap<QChar, QString> paths;
        // All three files have the same content, so the counts hold only if entries are told apart
        // by file.
        for (const QChar name : {QLatin1Char('A'), QLatin1Char('B'), QLatin1Char('C')})
            paths[name] = write(name + QStringLiteral(".jpg"), encode(scene(QSize(400, 300)), Kind::Rgb));
        PictureCache cache(budget);
        const std::uint64_t before = JpegLoader::decodeCount();
        for (const QChar name : order)
            QCOMPARE(cache.load(paths[name], QSize(400, 400)).size(), QSize(400, 300));
        QCOMPARE(JpegLoader::decodeCount() - before, std::uint64_t(decodes));
    }

    // Pictures that would cost far more to decode than they are worth.
    void manyScans_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("components");
        QTest::addColumn<int>("firstBit");
        QTest::newRow("grey, every bit of every coefficient alone") << QSize(128, 96) << 1 << 10;
        QTest::newRow("colour, every bit of every coefficient alone") << QSize(64, 64) << 3 << 10;
        // Fewer scans than the count allows, but each over the whole picture.
        QTest::newRow("grey, every coefficient alone") << QSize(64, 64) << 1 << 0;
    }

    // The pictures are at most 128 by 96, so neither size nor memory can be the cause of the
    // refusal; it has to be the scans.
    void manyScans()
    {
        QFETCH(QSize, size);
        QFETCH(int, components);
        QFETCH(int, firstBit);
        const QString path = write(QStringLiteral("scans.jpg"), vitrana::bombs::manyScans(size, components, firstBit));
        for (const QSize &box : {QSize(), QSize(100, 100)})
            QCOMPARE(errorOf([&] { JpegLoader::load(path, box); }), tooManyScans(path));
    }

    void hugeProgressive_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("declared"); // written into the frame header; empty: as encoded
        QTest::addColumn<bool>("refused");
        const QByteArray colour = vitrana::bombs::progressive(QSize(64, 64), 3);
        // A progressive decode keeps the coefficients of the whole picture in memory until the
        // last scan, two bytes for each. With three components this is far more than the shown
        // size of 270 by 350 suggests.
        QTest::newRow("10000 square, colour") << colour << QSize(10000, 10000) << true;
        // The same size passes the check of dimensions in absurdDimensions, where the file is
        // baseline and needs no such store.
        QTest::newRow("largest side, colour") << colour << QSize(30000, 3000) << true;
        QTest::newRow("10000 square, grey") << vitrana::bombs::progressive(QSize(64, 64), 1) << QSize(10000, 10000)
                                           << true;
        // Just within the limit: 2 bytes a pixel.
        QTest::newRow("6000 by 8000, grey") << vitrana::bombs::progressive(QSize(64, 64), 1) << QSize(6000, 8000)
                                           << false;
        QTest::newRow("3000 square, grey, whole")
            << vitrana::bombs::progressive(QSize(3000, 3000), 1) << QSize() << false;
    }

    void hugeProgressive()
    {
        // The fetched bytes are a copy, so writing another size into the header leaves the test's
        // data row untouched.
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, declared);
        QFETCH(bool, refused);
        if (!declared.isEmpty()) {
            // Progressive frame header: FF C2, length, precision, height, width.
            const qsizetype frame = markerAt(bytes, 0xC2);
            bytes[frame + 5] = char(declared.height() >> 8);
            bytes[frame + 6] = char(declared.height() & 0xFF);
            bytes[frame + 7] = char(declared.width() >> 8);
            bytes[frame + 8] = char(declared.width() & 0xFF);
        }
        // oversizedFile uses this name too; write truncates, so nothing of that file's length is
        // left over.
        const QString path = write(QStringLiteral("huge.jpg"), bytes);
        const QString message = errorOf([&] { JpegLoader::load(path, QSize(270, 350)); });
        if (refused)
            QCOMPARE(message, QStringLiteral("JPEG error #%1. The picture \"%2\" needs more than %3 MB of memory to "
                                             "be shown.")
                                  .arg(JERR_NO_BACKING_STORE)
                                  .arg(path)
                                  .arg(JpegLoader::kMaxDecoderBytes / (1024 * 1024)));
        else if (declared.isEmpty())
            QCOMPARE(message, QString());
        else // Allowed through, then found short of data at the next scan's marker.
            QCOMPARE(message, jpegError(JWRN_HIT_MARKER));
    }

    // A file that failed costs its decode once; the same error comes back
    // at once until the file changes.
    void cacheRemembersFailures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message"); // %1: the path
        // Cut short below, this file has two things wrong. The expected message is the one about
        // scans, so the loader must give up before it reaches the missing end.
        const QByteArray scans = vitrana::bombs::manyScans(QSize(64, 64), 1, 10);
        const QByteArray whole = encode(scene(QSize(640, 480)), Kind::Rgb);
        QTest::newRow("many scans, cut short") << scans.left(scans.size() - 100)
                                               << QStringLiteral("The picture \"%1\" is stored in too many scans to "
                                                                 "be shown without a long wait.");
        QTest::newRow("first half") << whole.left(whole.size() / 2) << jpegError(JWRN_JPEG_EOF);
        QTest::newRow("not a JPEG") << QByteArray("GIF89a not a JPEG at all") << jpegError(JERR_NO_SOI);
    }

    void cacheRemembersFailures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QSize box(270, 350);
        const QString bad = write(QStringLiteral("bad.jpg"), bytes);
        const QString good = write(QStringLiteral("good.jpg"), encode(scene(QSize(800, 600)), Kind::Rgb));
        // The path is known only after the file is written, so it is filled in here. The other
        // messages have no place for it, and calling arg on them would just print a warning.
        if (message.contains(QLatin1String("%1")))
            message = message.arg(bad);
        PictureCache cache;
        std::uint64_t before = JpegLoader::decodeCount();
        QCOMPARE(errorOf([&] { cache.load(bad, box); }), message);
        QCOMPARE(errorOf([&] { cache.load(bad, box); }), message);
        // Another place of the same file fails alike.
        QCOMPARE(errorOf([&] { cache.load(bad, QSize(64, 64)); }), message);
        // Three failed loads, one decode. The failure is kept for the file and not for the box,
        // unlike a picture.
        QCOMPARE(JpegLoader::decodeCount() - before, 1u);
        // A remembered failure is not counted among the cached pictures.
        QCOMPARE(cache.count(), 0);

        // The product page's way: the pair at once, the good one kept
        // beside the failure, then the pair the other way round.
        cache.clear();
        before = JpegLoader::decodeCount();
        // This file does not exist, so a failed place gets no picture and the fallback adds no
        // decode to the count.
        const QString noFallback = m_dir.filePath(QStringLiteral("no-fallback.jpg"));
        const auto pairFailure = [&](const QString &first, const QString &second) {
            // The failure lives in the pair: the pair is kept while it is read.
            const auto pair = PictureService::decodePair(cache, {first, second}, noFallback, box);
            const vitrana::Error *failure = vitrana::firstFailure(pair);
            return failure ? failure->message() : QString();
        };
        QCOMPARE(pairFailure(good, bad), message);
        QCOMPARE(cache.load(good, box).size(), QSize(270, 203));
        QCOMPARE(errorOf([&] { cache.load(bad, box); }), message);
        QCOMPARE(pairFailure(bad, good), message);
        // The good and the bad file were decoded once each in the first pair; the single loads and
        // the reversed pair were answered from the cache.
        QCOMPARE(JpegLoader::decodeCount() - before, 2u);

        // Mended in place, the picture is shown at once.
        write(QStringLiteral("bad.jpg"), encode(scene(QSize(800, 600)), Kind::Rgb));
        // As the failure is remembered until the file changes, the new time is what makes sure
        // that the mended file is looked at again.
        QFile file(bad);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime));
        file.close();
        QCOMPARE(cache.load(bad, QSize(100, 100)).size(), QSize(100, 75));
    }

    // A file that could not be opened may be mended without changing: it is
    // tried again each time.
    void cacheRetriesUnopenedFiles()
    {
        const QString path = m_dir.filePath(QStringLiteral("late.jpg"));
        // The folder is shared between tests, so the file is removed to be sure that the first
        // load finds nothing.
        QFile::remove(path);
        PictureCache cache;
        QVERIFY(errorOf([&] { cache.load(path, QSize(100, 100)); }).startsWith(QLatin1String("Cannot open file")));
        QCOMPARE(cache.failureCount(), 0);
        write(QStringLiteral("late.jpg"), encode(scene(QSize(800, 600)), Kind::Rgb));
        // The time stamp is not moved on here: no failure was kept, so there is nothing that a
        // change would have to undo.
        QCOMPARE(cache.load(path, QSize(100, 100)).size(), QSize(100, 75));
    }

    // The screen's thread and a worker use one cache at once.
    void cacheSharedByThreads()
    {
        QStringList paths;
        for (int i = 0; i < 4; ++i)
            paths << write(QStringLiteral("shared%1.jpg").arg(i), encode(scene(QSize(400 + 40 * i, 300)), Kind::Rgb));
        paths << garbagePath();
        PictureCache cache(1000 * 1024);
        // Both threads count here instead of using QtTest's checks, which return from the function
        // they stand in and would end a thread's loop early.
        std::atomic<int> wrong{0};
        // Goes round the five paths 40 times, so each path comes up eight times per thread. The
        // different offsets make the threads ask for different files at the same moment as well as
        // for ones the other has just loaded.
        const auto browse = [&](int offset) {
            for (int round = 0; round < 40; ++round) {
                const QString &path = paths[(round + offset) % paths.size()];
                const QString message = errorOf([&] {
                    if (cache.load(path, QSize(200, 200)).isNull())
                        ++wrong;
                });
                // The garbage file, last in the list, must always fail and the four pictures
                // never. A mismatch either way is counted, which also finds an answer handed out
                // for the wrong file.
                if (message.isEmpty() != (path != paths.last()))
                    ++wrong;
                // Empties the cache four times in each thread, at rounds 9, 19, 29 and 39, while
                // the other thread may be in the middle of a load.
                if (round % 10 == 9)
                    cache.clear();
            }
        };
        std::thread worker(browse, 1);
        browse(0);
        // The worker uses local variables by reference, so it must have ended before they are read
        // here or go out of scope.
        worker.join();
        QCOMPARE(wrong.load(), 0);
    }

    void cachePair_data()
    {
        QTest::addColumn<bool>("keepFirst");
        QTest::addColumn<bool>("keepSecond");
        QTest::addColumn<bool>("secondDamaged");
        QTest::addColumn<int>("decodes");
        QTest::newRow("neither kept") << false << false << false << 2;
        QTest::newRow("first kept") << true << false << false << 1;
        QTest::newRow("second kept") << false << true << false << 1;
        QTest::newRow("both kept") << true << true << false << 0;
        QTest::newRow("neither kept, second damaged") << false << false << true << 2;
        // The picture kept costs nothing and the damaged file costs one attempt, since a decode
        // that fails is counted too.
        QTest::newRow("first kept, second damaged") << true << false << true << 1;
    }

    void cachePair()
    {
        QFETCH(bool, keepFirst);
        QFETCH(bool, keepSecond);
        QFETCH(bool, secondDamaged);
        QFETCH(int, decodes);
        const QSize box(270, 350);
        const QString first = write(QStringLiteral("first.jpg"), encode(scene(QSize(800, 600)), Kind::Rgb));
        const QString second = secondDamaged
                                   ? garbagePath()
                                   : write(QStringLiteral("second.jpg"), encode(scene(QSize(600, 800)), Kind::Rgb));
        PictureCache cache;
        // Loaded with the same box as the pair below; with another box the entry would not match
        // and the pair would decode it again.
        if (keepFirst)
            cache.load(first, box);
        if (keepSecond)
            cache.load(second, box);

        const QString noFallback = m_dir.filePath(QStringLiteral("no-fallback.jpg"));
        const std::uint64_t before = JpegLoader::decodeCount();
        const PlacedPair pair = PictureService::decodePair(cache, {first, second}, noFallback, box);
        QCOMPARE(JpegLoader::decodeCount() - before, std::uint64_t(decodes));
        // A picture decoded beside one that failed is shown all the same.
        QCOMPARE(pair[0].picture.size(), QSize(270, 203));
        QCOMPARE(pair[0].file, first);
        const vitrana::Error *failure = vitrana::firstFailure(pair);
        if (secondDamaged) {
            QVERIFY(failure);
            QCOMPARE(failure->message(), jpegError(JERR_NO_SOI));
            QVERIFY(pair[1].picture.isNull());
            return;
        }
        QVERIFY(!failure);
        QCOMPARE(pair[1].picture.size(), QSize(263, 350));
        // Once shown, the pair comes back without any decode.
        PictureService::decodePair(cache, {first, second}, noFallback, box);
        // The count still starts from before the first pair, so an unchanged total means that the
        // second pair added no decode.
        QCOMPARE(JpegLoader::decodeCount() - before, std::uint64_t(decodes));
    }
};

// Painting shapes on a QImage needs no GUI application, so the tests run without a display as long
// as no text is drawn. The moc file is included below because a class with Q_OBJECT is defined in
// this source file and not in a header.
VITRANA_TEST_GUILESS_MAIN(TestJpegLoader)
#include "test_jpegloader.moc"
