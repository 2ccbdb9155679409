/*
 * Reads a PIN either as one line from a pipe or as two matching entries at a terminal. Each
 * terminal entry is read under a guard object that turns echo off and restores the saved settings
 * when it goes out of scope.
 */
#include "tools/PinPrompt.h"

#include <string>

#include <termios.h>
#include <unistd.h>

#include "platform/Error.h"

namespace vitrana {

namespace {
// Echo off for as long as it lives, put back however the reading ends.
class HiddenInput
{
public:
    explicit HiddenInput(int descriptor) : m_descriptor(descriptor)
    {
        // The flag ends up true only if both calls succeed, so the destructor never restores
        // settings that were not read or changed.
        m_hidden = ::tcgetattr(descriptor, &m_saved) == 0;
        if (!m_hidden)
            return;
        termios quiet = m_saved;
        quiet.c_lflag &= tcflag_t(~ECHO);
        // The newline is still echoed, so the next prompt starts on its own line.
        quiet.c_lflag |= ECHONL;
        m_hidden = ::tcsetattr(descriptor, TCSAFLUSH, &quiet) == 0;
    }
    ~HiddenInput()
    {
        if (m_hidden)
            ::tcsetattr(m_descriptor, TCSAFLUSH, &m_saved);
    }
    HiddenInput(const HiddenInput &) = delete;
    HiddenInput &operator=(const HiddenInput &) = delete;

private:
    int m_descriptor;
    termios m_saved = {};
    bool m_hidden = false;
};

QString readLine(std::FILE *input)
{
    std::string line;
    // The character stays an int so that EOF differs from byte 0xFF. A last line without a newline
    // still counts.
    for (int c = std::fgetc(input); c != EOF && c != '\n'; c = std::fgetc(input))
        line.push_back(char(c));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromLocal8Bit(line.data(), qsizetype(line.size()));
}

QString ask(std::FILE *input, std::FILE *prompts, const char *prompt)
{
    std::fputs(prompt, prompts);
    std::fflush(prompts);
    const HiddenInput hidden(::fileno(input));
    return readLine(input);
}
} // namespace

QString readStaffPin(std::FILE *input, std::FILE *prompts)
{
    if (!::isatty(::fileno(input))) {
        const QString pin = readLine(input);
        if (pin.isEmpty())
            throw Error(QStringLiteral("no staff PIN on the standard input"));
        return pin;
    }
    const QString pin = ask(input, prompts, "Staff PIN: ");
    if (ask(input, prompts, "The same PIN again: ") != pin)
        throw Error(QStringLiteral("the two PINs differ; nothing was changed"));
    return pin;
}

} // namespace vitrana
