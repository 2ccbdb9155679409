#pragma once

#include <cstdio>
#include <mutex>

#include <QElapsedTimer>
#include <QString>

namespace vitrana {

// Progress of a long step that counts done items from several threads: a
// bar with counts and the time left, redrawn in place on a terminal, or a
// plain line every tenth of the way when the output goes to a file or pipe.
class BuildProgress
{
public:
    // A null stream shows nothing.
    explicit BuildProgress(std::FILE *stream);
    BuildProgress(const BuildProgress &) = delete;
    BuildProgress &operator=(const BuildProgress &) = delete;

    void start(const QString &what, int total);
    void advance();
    void finish();

private:
    void show(int done, bool last);

    std::FILE *m_stream;
    bool m_terminal = false;
    std::mutex m_mutex;
    QElapsedTimer m_timer;
    QString m_what;
    int m_total = 0;
    int m_done = 0;
    int m_lastTenth = 0;
    qint64 m_lastDraw = -1;
};

} // namespace vitrana
