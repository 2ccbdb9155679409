#pragma once

#include <QString>

#include <firebird/Interface.h>

namespace vitrana {

// The Firebird client library, loaded at run time. Loading it is what
// creating the data module depends on: when it is missing the program still
// starts and says what to install.
class FbClient
{
public:
    static constexpr const char *kDefaultLibrary = "libfbclient.so.2";

    // Loads the library on first use; raises Error when it cannot be loaded.
    static Firebird::IMaster *master();
    static Firebird::IUtil *util();
    static Firebird::IProvider *dispatcher();

    // Keeps the modules the client has loaded from its own folder (engine,
    // character sets, trace) mapped until the process ends; called after
    // every step that can load one. Cheap when nothing new was loaded.
    static void pinEngineModules();

    // The database's own message for a failed call.
    static QString formatStatus(Firebird::IStatus *status);
    // Whether a status vector (isc_arg_* items) says the connection is gone.
    static bool meansConnectionLost(const intptr_t *errors);

    // Which library to load; tests point it at a file that is not there.
    static void setLibraryName(const QString &name);
    static QString libraryName();
};

// A status object for one sequence of calls, disposed with its scope. Calls
// made through it raise Firebird::FbException, which callers turn into Error
// with fbErrors().
class FbStatus
{
public:
    FbStatus() : m_status(FbClient::master()->getStatus()), m_wrapper(m_status) {}
    ~FbStatus() { m_status->dispose(); }
    FbStatus(const FbStatus &) = delete;
    FbStatus &operator=(const FbStatus &) = delete;

    Firebird::ThrowStatusWrapper *operator&() { return &m_wrapper; }
    Firebird::ThrowStatusWrapper *get() { return &m_wrapper; }

private:
    Firebird::IStatus *m_status;
    Firebird::ThrowStatusWrapper m_wrapper;
};

// Runs work and turns a Firebird failure into Error with the database's
// message, so nothing outside data/ needs to know the client API's types.
template<typename Work>
auto fbErrors(Work &&work) -> decltype(work());

[[noreturn]] void raiseFbError(const Firebird::FbException &exception);

template<typename Work>
auto fbErrors(Work &&work) -> decltype(work())
{
    try {
        return work();
    } catch (const Firebird::FbException &exception) {
        raiseFbError(exception);
    }
}

} // namespace vitrana
