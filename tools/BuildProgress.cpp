/*
 * Counts finished items under a mutex and prints how far a step has come. start sets the counters
 * back and must come before the first advance, and finish prints the closing state. show does the
 * drawing and expects its caller to hold the mutex.
 */
#include "tools/BuildProgress.h"

#include <unistd.h>

namespace vitrana {

namespace {

constexpr int kBarWidth = 30;
constexpr qint64 kRedrawMs = 100;

QString duration(qint64 ms)
{
    // Rounds up, so 61001 ms becomes 62 seconds, shown as 1:02.
    const qint64 seconds = (ms + 999) / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

BuildProgress::BuildProgress(std::FILE *stream)
    : m_stream(stream), m_terminal(stream && ::isatty(::fileno(stream)))
{
}

void BuildProgress::start(const QString &what, int total)
{
    const std::lock_guard lock(m_mutex);
    m_what = what;
    m_total = total;
    m_done = 0;
    m_lastTenth = 0;
    m_lastDraw = -1;
    m_timer.start();
    if (m_stream && !m_terminal)
        std::fprintf(m_stream, "%s: %d to do\n", qPrintable(m_what), m_total);
}

void BuildProgress::advance()
{
    const std::lock_guard lock(m_mutex);
    ++m_done;
    show(m_done, false);
}

void BuildProgress::finish()
{
    const std::lock_guard lock(m_mutex);
    show(m_done, true);
}

void BuildProgress::show(int done, bool last)
{
    if (!m_stream || m_total <= 0)
        return;
    const qint64 elapsed = m_timer.elapsed();
    // Assumes the average pace so far: 4 of 10 done in 10 s leaves 15 s.
    const QString left = done > 0 ? duration(elapsed * (m_total - done) / done) : QStringLiteral("?");
    if (m_terminal) {
        // The first, the completing and the closing draw ignore the time limit.
        if (!last && m_lastDraw >= 0 && elapsed - m_lastDraw < kRedrawMs && done != m_total)
            return;
        m_lastDraw = elapsed;
        const int filled = kBarWidth * done / m_total;
        const QString bar = QString(filled, QLatin1Char('#')) + QString(kBarWidth - filled, QLatin1Char('-'));
        std::fprintf(m_stream, "\r%s [%s] %d/%d, %s left ", qPrintable(m_what), qPrintable(bar), done, m_total,
                     qPrintable(left));
        if (last)
            std::fputc('\n', m_stream);
    } else {
        // With 25 items, 3 done gives tenth 1, and the next line comes at 5.
        const int tenth = 10 * done / m_total;
        // The closing line only when the last tenth was not shown already.
        if (tenth <= m_lastTenth && !(last && done != m_total))
            return;
        m_lastTenth = tenth;
        std::fprintf(m_stream, "%s: %d/%d (%d%%), %s left\n", qPrintable(m_what), done, m_total,
                     100 * done / m_total, qPrintable(left));
    }
    std::fflush(m_stream);
}

} // namespace vitrana
