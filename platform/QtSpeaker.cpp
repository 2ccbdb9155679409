/*
 * Creates the speech engine on first need, then remembers either the engine or its failure. say()
 * and ready() go through engine(), which may start it; stop(), speaking() and setVoice() look only
 * at m_engine and start nothing. A voice set early waits in the members until engine() applies it.
 */
#include "platform/QtSpeaker.h"

#include <QTextToSpeech>
#include <QVoice>

#include "platform/Logging.h"

namespace vitrana {

QtSpeaker::QtSpeaker(const QString &engine, QObject *parent) : Speaker(parent), m_engineName(engine) {}

QtSpeaker::~QtSpeaker() = default;

QTextToSpeech *QtSpeaker::engine()
{
    // A failure is final for this object: later calls return null without trying or logging again.
    if (m_engine || m_failed)
        return m_engine;
    if (!QTextToSpeech::availableEngines().contains(m_engineName)) {
        m_failed = true;
        qCWarning(lcSpeech).noquote() << "Reading aloud: no speech engine" << m_engineName << "is installed";
        return nullptr;
    }
    m_engine = new QTextToSpeech(m_engineName, this);
    if (m_engine->state() == QTextToSpeech::Error) {
        qCWarning(lcSpeech).noquote() << "Reading aloud: the speech engine" << m_engineName << "cannot start";
        delete m_engine;
        m_engine = nullptr;
        m_failed = true;
        return nullptr;
    }
    // Connected after the state check, so a failed start emits nothing. Any state but Speaking, a
    // pause included, is reported as false.
    connect(m_engine, &QTextToSpeech::stateChanged, this,
            [this](QTextToSpeech::State state) { Q_EMIT speakingChanged(state == QTextToSpeech::Speaking); });
    applyVoice();
    return m_engine;
}

bool QtSpeaker::ready()
{
    return engine() != nullptr;
}

void QtSpeaker::say(const QString &text)
{
    // engine() runs before the blank test, so even blank text starts the engine, though nothing is
    // spoken.
    if (QTextToSpeech *speech = engine(); speech && !text.trimmed().isEmpty())
        speech->say(text);
}

void QtSpeaker::stop()
{
    if (m_engine)
        m_engine->stop();
}

bool QtSpeaker::speaking() const
{
    return m_engine && m_engine->state() == QTextToSpeech::Speaking;
}

void QtSpeaker::setVoice(const QLocale &language, const QString &voice)
{
    m_language = language;
    m_voice = voice;
    if (m_engine)
        applyVoice();
}

void QtSpeaker::applyVoice()
{
    // The site's choice first: a voice by its name, else a locale by its
    // name; then the visitor's language.
    if (!m_voice.isEmpty()) {
        for (const QVoice &voice : m_engine->availableVoices()) {
            if (voice.name().compare(m_voice, Qt::CaseInsensitive) == 0) {
                m_engine->setVoice(voice);
                return;
            }
        }
    }
    // A voice that matched no name is read as a locale name here, and m_language is not consulted.
    const QLocale wanted = m_voice.isEmpty() ? m_language : QLocale(m_voice);
    const QList<QLocale> offered = m_engine->availableLocales();
    // espeak-ng offers a language under more than one country; any of
    // them reads it better than another language does.
    for (const QLocale &locale : offered) {
        if (locale == wanted) {
            m_engine->setLocale(locale);
            return;
        }
    }
    // Reached without an exact match: if "de_AT" is wanted and only de_DE offered, de_DE is taken.
    for (const QLocale &locale : offered) {
        if (locale.language() == wanted.language()) {
            m_engine->setLocale(locale);
            return;
        }
    }
    m_engine->setLocale(wanted);
}

} // namespace vitrana
