#pragma once

#include <QLocale>
#include <QObject>

namespace vitrana {

// Reads text aloud to a visitor who cannot read the screen. Whatever is
// said cuts short what was being said: the newest thing on the screen is
// the one that matters.
class Speaker : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void say(const QString &text) = 0;
    virtual void stop() = 0;
    // The voice for a language; voice, when not empty, is the site's own
    // choice: a voice's name or a locale name ("de_AT").
    virtual void setVoice(const QLocale &language, const QString &voice) = 0;
    virtual bool speaking() const = 0;

Q_SIGNALS:
    void speakingChanged(bool speaking);
};

} // namespace vitrana
