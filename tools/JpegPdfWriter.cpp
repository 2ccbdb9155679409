/*
 * Assembles a PDF in one byte array, with one JPEG per page embedded unchanged. Objects 1 to 3 are
 * the catalog, the page tree and the document information; after them each picture takes three
 * numbers for page, content and image. The offset of each object is noted as it is begun, and the
 * cross-reference table at the end is written from these notes.
 */
#include "tools/JpegPdfWriter.h"

#include <algorithm>
#include <vector>

#include "platform/Error.h"

namespace vitrana::demo {

namespace {

// A4 in PDF points; the pictures are this page at 150 dpi.
constexpr double kA4WidthPt = 595.28;
constexpr double kA4HeightPt = 841.89;

struct JpegFrame
{
    int width = 0;
    int height = 0;
    int components = 0;
};

// The PDF image dictionary must repeat what the JPEG frame header says;
// reading it back keeps the two from drifting apart.
JpegFrame jpegFrame(const QByteArray &jpeg)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(jpeg.at(i)); };
    qsizetype i = 2;
    // Scanning starts behind the two-byte start marker and needs ten readable bytes from i on, as
    // far as the component count. Input that is too short, or has no frame header, ends in the
    // Error.
    while (jpeg.size() >= 4 && byte(0) == 0xff && byte(1) == 0xd8 && i + 9 < jpeg.size()) {
        if (byte(i) != 0xff) {
            ++i;
            continue;
        }
        const unsigned char marker = byte(i + 1);
        if (marker == 0xff) {
            ++i;
            continue;
        }
        // The length is big-endian and counts its own two bytes but not the marker, hence the step
        // of 2 + length.
        const int length = byte(i + 2) << 8 | byte(i + 3);
        // C4, C8 and CC lie in the same range but do not start a frame.
        const bool startOfFrame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        // The frame header stores the height before the width.
        if (startOfFrame)
            return {byte(i + 7) << 8 | byte(i + 8), byte(i + 5) << 8 | byte(i + 6), byte(i + 9)};
        i += 2 + length;
    }
    throw Error(QStringLiteral("A demo picture is not a JPEG image that a PDF page can hold"));
}

QByteArray pdfText(const QString &text)
{
    // UTF-16BE with a byte order mark, so Turkish and German titles survive.
    QByteArray hex("<FEFF");
    // The extra bit keeps leading zeros: "A" is 0x41, becomes "10041", and without its first digit
    // "0041".
    for (QChar ch : text)
        hex += QByteArray::number(ch.unicode() | 0x10000, 16).mid(1).toUpper();
    return hex + '>';
}

} // namespace

QByteArray pdfFromJpegPages(const QList<QByteArray> &pages, const QString &title)
{
    QByteArray pdf("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
    std::vector<qsizetype> offsets;
    // Must run right before an object's text is appended, because the current size becomes its
    // offset.
    const auto begin = [&](int number) {
        offsets.resize(std::max<std::size_t>(offsets.size(), number));
        offsets[number - 1] = pdf.size();
        pdf += QByteArray::number(number) + " 0 obj\n";
    };
    const QByteArray pageWidth = QByteArray::number(kA4WidthPt, 'f', 2);
    const QByteArray pageHeight = QByteArray::number(kA4HeightPt, 'f', 2);
    const QByteArray mediaBox = "[0 0 " + pageWidth + ' ' + pageHeight + ']';
    // An image fills a unit square, so this matrix stretches it over the whole page.
    const QByteArray draw = "q " + pageWidth + " 0 0 " + pageHeight + " 0 0 cm /Im0 Do Q\n";

    QByteArray kids;
    // Two pages give "4 0 R 7 0 R ", matching the numbers used in the loop below.
    for (int i = 0; i < pages.size(); ++i)
        kids += QByteArray::number(4 + 3 * i) + " 0 R ";
    begin(1);
    pdf += "<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    begin(2);
    pdf += "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size()) + " >>\nendobj\n";
    begin(3);
    pdf += "<< /Title " + pdfText(title) + " /Author (Korvel) /Producer (Vitrana) >>\nendobj\n";

    for (int i = 0; i < pages.size(); ++i) {
        const int page = 4 + 3 * i;
        const JpegFrame frame = jpegFrame(pages[i]);
        const QByteArray colourSpace = frame.components == 1 ? "/DeviceGray"
                                       : frame.components == 4 ? "/DeviceCMYK"
                                                               : "/DeviceRGB";
        begin(page);
        pdf += "<< /Type /Page /Parent 2 0 R /MediaBox " + mediaBox + " /Resources << /XObject << /Im0 "
               + QByteArray::number(page + 2) + " 0 R >> >> /Contents " + QByteArray::number(page + 1)
               + " 0 R >>\nendobj\n";
        begin(page + 1);
        pdf += "<< /Length " + QByteArray::number(draw.size()) + " >>\nstream\n" + draw + "endstream\nendobj\n";
        begin(page + 2);
        pdf += "<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(frame.width) + " /Height "
               + QByteArray::number(frame.height) + " /ColorSpace " + colourSpace
               + " /BitsPerComponent 8 /Filter /DCTDecode /Length " + QByteArray::number(pages[i].size())
               + " >>\nstream\n";
        pdf += pages[i];
        pdf += "\nendstream\nendobj\n";
    }

    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
    // An entry must be exactly 20 bytes: ten digits and the ten characters that follow. The count
    // is one higher than the objects because of the free entry 0.
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) + " /Root 1 0 R /Info 3 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

} // namespace vitrana::demo
