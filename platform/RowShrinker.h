#pragma once

#include <cstdint>
#include <vector>

#include <QImage>
#include <QSize>

namespace vitrana {

// Shrinks a picture to a smaller size as its rows arrive from the decoder,
// each pixel the average of the area of the source it covers: the smooth
// look of a picture made smaller, without first keeping the source whole.
// It runs on the thread that feeds it. Qt's own smooth scale splits a
// larger picture among the threads of Qt's global pool and waits for them;
// on a two-core kiosk both cores are then decoding, so the split only adds
// hand-offs to a product page's open.
//
// Rows are summed down first, byte by byte over the whole source row, a
// loop the compiler does many bytes at a time; only a finished output row
// is then shrunk across. That is one pass across per output row rather than
// per source row, and the passes down need no unpacking of the pixels.
class RowShrinker
{
public:
    // target must not be larger than source on either side, nor empty.
    RowShrinker(QSize source, QImage &target);

    // The next source row, as QImage::Format_RGB32 pixels, source width of
    // them. Output rows are written into the target as they are complete.
    void addRow(const std::uint32_t *row);

private:
    template<int Taps>
    void shrinkAcross(QRgb *line) const;
    void finishRow();

    QImage &m_target;
    int m_sourceWidth;
    std::int64_t m_sourceHeight;
    std::int64_t m_targetHeight;
    // Every output pixel is made of the same number of source pixels, the
    // most any of them covers, those it covers less or not at all weighing
    // 0: the loop over them has no end to guess, which on a row of varying
    // spans cost more than the sums themselves.
    int m_taps = 0;
    // For each output pixel, its first source pixel.
    std::vector<int> m_firsts;
    // For each output pixel, m_taps weights in 65536ths.
    std::vector<std::uint32_t> m_weights;
    // The source rows summed down into the output row being made, each
    // byte of each pixel times its row's weight in 65536ths.
    std::vector<std::uint32_t> m_down;
    // That sum, once complete, with 8 bits of fraction: red and blue in the
    // two halves of one 64-bit word, which one multiplication weighs
    // together (65280 * 65536 stays within each half), green on its own.
    mutable std::vector<std::uint64_t> m_redBlue;
    mutable std::vector<std::uint32_t> m_green;
    int m_sourceRow = 0;
    int m_targetRow = 0;
};

} // namespace vitrana
