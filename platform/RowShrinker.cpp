#include "platform/RowShrinker.h"

#include <algorithm>
#include <iterator>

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

// sums[i] += bytes[i] * weight, or = when starting afresh. A byte times a
// weight below 65536 is a 16 by 16 bit product, which the compiler does
// eight at a time.
template<bool Fresh>
void weighDown(std::uint32_t *__restrict sums, const std::uint8_t *__restrict bytes, size_t count,
               std::uint32_t weight)
{
    if (weight >= std::uint32_t(kOne)) {
        // A source row as tall as an output row: the heights are equal.
        for (size_t i = 0; i < count; ++i)
            sums[i] = (Fresh ? 0 : sums[i]) + (std::uint32_t(bytes[i]) << 16);
        return;
    }
    const std::uint16_t w = std::uint16_t(weight);
    for (size_t i = 0; i < count; ++i)
        sums[i] = (Fresh ? 0 : sums[i]) + std::uint32_t(std::uint16_t(bytes[i])) * std::uint32_t(w);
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
    std::vector<std::vector<std::uint32_t>> spans;
    spans.resize(size_t(targetWidth));
    m_firsts.resize(size_t(targetWidth));
    for (std::int64_t j = 0; j < targetWidth; ++j) {
        const std::int64_t start = j * sourceWidth;
        const std::int64_t end = start + sourceWidth;
        m_firsts[size_t(j)] = int(start / targetWidth);
        for (std::int64_t i = m_firsts[size_t(j)]; i * targetWidth < end; ++i) {
            const std::int64_t from = std::max(start, i * targetWidth);
            const std::int64_t to = std::min(end, (i + 1) * targetWidth);
            spans[size_t(j)].push_back(before(to, start, sourceWidth) - before(from, start, sourceWidth));
        }
        m_taps = std::max(m_taps, int(spans[size_t(j)].size()));
    }
    // A span shorter than the rest is padded with weights of 0 after it,
    // or before it where that would read past the row's end.
    m_weights.assign(size_t(targetWidth) * size_t(m_taps), 0);
    for (size_t j = 0; j < spans.size(); ++j) {
        const int shift = std::max(0, m_firsts[j] + m_taps - m_sourceWidth);
        m_firsts[j] -= shift;
        std::copy(spans[j].begin(), spans[j].end(),
                  m_weights.begin() + std::ptrdiff_t(j * size_t(m_taps) + size_t(shift)));
    }
    m_down.assign(size_t(sourceWidth) * 4, 0);
    m_redBlue.resize(size_t(sourceWidth));
    m_green.resize(size_t(sourceWidth));
}

void RowShrinker::addRow(const std::uint32_t *row)
{
    // Down, in units of 1 / targetHeight of a source row: this row covers
    // [r * targetHeight, (r + 1) * targetHeight), output row o covers
    // [o * sourceHeight, (o + 1) * sourceHeight). A source row is never
    // taller than an output row, so it reaches into two of them at most:
    // the second then starts with it.
    const std::int64_t from = std::int64_t(m_sourceRow) * m_targetHeight;
    const std::int64_t to = from + m_targetHeight;
    ++m_sourceRow;
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(row);
    const size_t count = m_down.size();
    bool fresh = false;
    while (m_targetRow < m_targetHeight) {
        const std::int64_t start = std::int64_t(m_targetRow) * m_sourceHeight;
        const std::int64_t end = start + m_sourceHeight;
        const std::uint32_t weight =
            before(std::min(to, end), start, m_sourceHeight) - before(std::max(from, start), start, m_sourceHeight);
        if (fresh)
            weighDown<true>(m_down.data(), bytes, count, weight);
        else
            weighDown<false>(m_down.data(), bytes, count, weight);
        if (to < end)
            return;
        finishRow();
        if (to == end) {
            std::fill(m_down.begin(), m_down.end(), 0);
            return;
        }
        fresh = true;
    }
}

template<int Taps>
void RowShrinker::shrinkAcross(QRgb *line) const
{
    // Taps of 0 are the general case.
    const int taps = Taps > 0 ? Taps : m_taps;
    const std::uint64_t *redBlue = m_redBlue.data();
    const std::uint32_t *green = m_green.data();
    const std::uint32_t *weight = m_weights.data();
    for (const int first : m_firsts) {
        std::uint64_t sumRedBlue = 0;
        std::uint32_t sumGreen = 0;
        for (int k = 0; k < taps; ++k) {
            sumRedBlue += redBlue[first + k] * weight[k];
            sumGreen += green[first + k] * weight[k];
        }
        // 24 bits of fraction now, rounded away.
        *line++ = qRgb(int((std::uint32_t(sumRedBlue >> 32) + (1u << 23)) >> 24), int((sumGreen + (1u << 23)) >> 24),
                       int((std::uint32_t(sumRedBlue) + (1u << 23)) >> 24));
        weight += taps;
    }
}

void RowShrinker::finishRow()
{
    // The sums down, 16 bits of fraction, kept with 8 (at most 255 << 8).
    // In memory a QImage::Format_RGB32 pixel is blue, green, red, then the
    // unused byte on a little-endian machine, the other way round on a
    // big-endian one.
    const std::uint32_t *sum = m_down.data();
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    constexpr int kBlue = 0, kGreen = 1, kRed = 2;
#else
    constexpr int kBlue = 3, kGreen = 2, kRed = 1;
#endif
    for (int x = 0; x < m_sourceWidth; ++x, sum += 4) {
        m_redBlue[size_t(x)] =
            (std::uint64_t((sum[kRed] + 128) >> 8) << 32) | std::uint64_t((sum[kBlue] + 128) >> 8);
        m_green[size_t(x)] = (sum[kGreen] + 128) >> 8;
    }
    auto *line = reinterpret_cast<QRgb *>(m_target.scanLine(m_targetRow));
    // libjpeg's eighths leave less than twice the shown size, so an output
    // pixel takes 2 or 3 source pixels; a 1/8 decode may leave more, which
    // the general case (0) takes.
    using Across = void (RowShrinker::*)(QRgb *) const;
    static constexpr Across kAcross[] = {&RowShrinker::shrinkAcross<0>, &RowShrinker::shrinkAcross<1>,
                                         &RowShrinker::shrinkAcross<2>, &RowShrinker::shrinkAcross<3>,
                                         &RowShrinker::shrinkAcross<4>};
    (this->*kAcross[m_taps < int(std::size(kAcross)) ? m_taps : 0])(line);
    ++m_targetRow;
}

} // namespace vitrana
