#pragma once

#include <memory>

#include "platform/Speaker.h"

class QTextToSpeech;

namespace vitrana {

// Speech through Qt TextToSpeech and speech-dispatcher, which hands the
// text to espeak-ng. The engine is reached only when something is first
// said, so a kiosk whose visitors never ask for speech starts no speech
// server. An engine that cannot start is logged once and says nothing.
class QtSpeaker : public Speaker
{
    Q_OBJECT
public:
    // engine: Qt's name for the speech plugin.
    explicit QtSpeaker(const QString &engine = QStringLiteral("speechd"), QObject *parent = nullptr);
    ~QtSpeaker() override;

    void say(const QString &text) override;
    void stop() override;
    void setVoice(const QLocale &language, const QString &voice) override;
    bool speaking() const override;
    // Whether the engine has started and can speak.
    bool ready();
    QString engineName() const { return m_engineName; }

private:
    QTextToSpeech *engine();
    void applyVoice();

    QString m_engineName;
    QTextToSpeech *m_engine = nullptr;
    bool m_failed = false;
    QLocale m_language;
    QString m_voice;
};

} // namespace vitrana
