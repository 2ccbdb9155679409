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
class RowShrinker
{
public:
    // target must not be larger than source on either side, nor empty.
    RowShrinker(QSize source, QImage &target);

    // The next source row, as QImage::Format_RGB32 pixels, source width of
    // them. Output rows are written into the target as they are complete.
    void addRow(const std::uint32_t *row);

private:
    // Which source pixels make one output pixel, and by how much of 65536.
    struct Span
    {
        int first;
        int count;
        int weights; // index of the first weight
    };
    void finishRow();

    QImage &m_target;
    int m_sourceWidth;
    std::int64_t m_sourceHeight;
    std::int64_t m_targetHeight;
    std::vector<Span> m_spans;
    std::vector<std::uint32_t> m_weights;
    // One source row shrunk across, three channels with 8 bits of fraction.
    std::vector<std::uint32_t> m_across;
    // The output row being summed down, three channels of 24 bits of fraction.
    std::vector<std::uint32_t> m_down;
    int m_sourceRow = 0;
    int m_targetRow = 0;
};

} // namespace vitrana
