#include "platform/RowShrinker.h"

#include <algorithm>

namespace vitrana {

namespace {

constexpr std::int64_t kOne = 65536;

// How much of an output pixel lies before position, in 65536ths: the part
// of [start, start + length) before it, in units shared by both sides.
// Differences of it sum to exactly 65536 over one output pixel.
std::uint32_t before(std::int64_t position, std::int64_t start, std::int64_t length)
{
    return std::uint32_t(((position - start) * kOne + length / 2) / length);
}

} // namespace

RowShrinker::RowShrinker(QSize source, QImage &target)
    : m_target(target), m_sourceWidth(source.width()), m_sourceHeight(source.height()),
      m_targetHeight(target.height())
{
    const std::int64_t sourceWidth = source.width();
    const std::int64_t targetWidth = target.width();
    // In units of 1 / targetWidth of a source pixel, source pixel i covers
    // [i * targetWidth, (i + 1) * targetWidth) and output pixel j covers
    // [j * sourceWidth, (j + 1) * sourceWidth).
    m_spans.resize(size_t(targetWidth));
    for (std::int64_t j = 0; j < targetWidth; ++j) {
        const std::int64_t start = j * sourceWidth;
        const std::int64_t end = start + sourceWidth;
        Span &span = m_spans[size_t(j)];
        span.first = int(start / targetWidth);
        span.weights = int(m_weights.size());
        for (std::int64_t i = span.first; i * targetWidth < end; ++i) {
            const std::int64_t from = std::max(start, i * targetWidth);
            const std::int64_t to = std::min(end, (i + 1) * targetWidth);
            m_weights.push_back(before(to, start, sourceWidth) - before(from, start, sourceWidth));
        }
        span.count = int(m_weights.size()) - span.weights;
    }
    m_across.resize(size_t(targetWidth) * 3);
    m_down.assign(size_t(targetWidth) * 3, 0);
}

void RowShrinker::addRow(const std::uint32_t *row)
{
    // Across: each channel times a weight of 65536ths, kept with 8 bits
    // of fraction (at most 255 << 8).
    std::uint32_t *across = m_across.data();
    for (const Span &span : m_spans) {
        std::uint32_t red = 0, green = 0, blue = 0;
        const std::uint32_t *pixel = row + span.first;
        const std::uint32_t *weight = m_weights.data() + span.weights;
        for (int k = 0; k < span.count; ++k) {
            const std::uint32_t p = pixel[k];
            red += ((p >> 16) & 0xff) * weight[k];
            green += ((p >> 8) & 0xff) * weight[k];
            blue += (p & 0xff) * weight[k];
        }
        across[0] = (red + 128) >> 8;
        across[1] = (green + 128) >> 8;
        across[2] = (blue + 128) >> 8;
        across += 3;
    }

    // Down, in units of 1 / targetHeight of a source row: this row covers
    // [r * targetHeight, (r + 1) * targetHeight), output row o covers
    // [o * sourceHeight, (o + 1) * sourceHeight). A source row is never
    // taller than an output row, so it reaches into two of them at most.
    const std::int64_t from = std::int64_t(m_sourceRow) * m_targetHeight;
    const std::int64_t to = from + m_targetHeight;
    ++m_sourceRow;
    while (m_targetRow < m_targetHeight) {
        const std::int64_t start = std::int64_t(m_targetRow) * m_sourceHeight;
        const std::int64_t end = start + m_sourceHeight;
        const std::uint32_t weight =
            before(std::min(to, end), start, m_sourceHeight) - before(std::max(from, start), start, m_sourceHeight);
        // 65536 * (255 << 8) stays within 32 bits.
        for (size_t c = 0; c < m_down.size(); ++c)
            m_down[c] += m_across[c] * weight;
        if (to < end)
            return;
        finishRow();
        if (to == end)
            return;
    }
}

void RowShrinker::finishRow()
{
    auto *line = reinterpret_cast<QRgb *>(m_target.scanLine(m_targetRow));
    const std::uint32_t *sum = m_down.data();
    for (int x = 0; x < m_target.width(); ++x, sum += 3)
        line[x] = qRgb(int((sum[0] + (1u << 23)) >> 24), int((sum[1] + (1u << 23)) >> 24),
                       int((sum[2] + (1u << 23)) >> 24));
    std::fill(m_down.begin(), m_down.end(), 0);
    ++m_targetRow;
}

} // namespace vitrana
