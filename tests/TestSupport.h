#pragma once

// What the tests add to the shared fixture: checks that end the test
// function they fail in, wherever they sit, and a driver for modal windows
// that never lets a test hang.

#include <exception>
#include <functional>

#include <QApplication>
#include <QAbstractButton>
#include <QDialog>
#include <QElapsedTimer>
#include <QMetaMethod>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "Fixture.h"
#include "platform/TerminationSignals.h"

namespace vitrana::test {

// Thrown once a failure is recorded, to leave the test function from any
// depth. The test's main catches it; it never crosses an event loop.
class TestFailure : public std::exception
{
public:
    TestFailure() : m_function(QTest::currentTestFunction() ? QTest::currentTestFunction() : "") {}
    const char *what() const noexcept override { return "test failed"; }
    const QByteArray &function() const { return m_function; }

private:
    QByteArray m_function;
};

[[noreturn]] inline void fail(const QString &message, const char *file, int line)
{
    QTest::qFail(qPrintable(message), file, line);
    throw TestFailure();
}

// QVERIFY and QCOMPARE return only from the function they are written in;
// a helper runs its checks in here so that a failed one ends the test.
template<typename Checks>
void checked(Checks &&checks)
{
    std::forward<Checks>(checks)();
    if (QTest::currentTestFailed())
        throw TestFailure();
}

template<typename T = QWidget>
T *child(QWidget *window, const QString &name)
{
    T *found = window->findChild<T *>(name);
    if (!found)
        fail(QStringLiteral("no control named ") + name, __FILE__, __LINE__);
    return found;
}

inline void click(QWidget *window, const QString &name)
{
    auto *button = child<QAbstractButton>(window, name);
    if (!button->isVisible())
        fail(name + QStringLiteral(" is not visible"), __FILE__, __LINE__);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Acts on the next modal window of a type from inside its own loop. Past
// the limit, whatever modal window is still open is closed and the test
// fails, so the call that opened it comes back. A check failing in the
// act closes the window at once.
class [[nodiscard]] ModalDriver
{
public:
    // Close: the driver closes the window after the act; ActCloses: the
    // act itself ends the window's loop (the limit still holds).
    enum class Then { Close, ActCloses };
    static constexpr int kLimitMs = 10000;

    ModalDriver(const QMetaObject &type, std::function<void(QWidget *)> act, Then then, int limitMs)
        : m_type(type), m_act(std::move(act)), m_then(then), m_limitMs(limitMs)
    {
        m_clock.start();
        QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
        m_poll.start(10);
    }
    ModalDriver(const ModalDriver &) = delete;
    ModalDriver &operator=(const ModalDriver &) = delete;

    bool acted() const { return m_acted; }

private:
    static void end(QWidget *modal)
    {
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }

    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!m_acted && modal && m_type.cast(modal)) {
            act(modal);
            return;
        }
        if (m_acted && (!m_window || !m_window->isVisible())) {
            m_poll.stop();
            return;
        }
        // Nothing open that could hold the test: nothing to give up on.
        if (!modal || !m_clock.hasExpired(m_limitMs))
            return;
        if (!m_gaveUp && !QTest::currentTestFailed()) {
            QTest::qFail(qPrintable(QStringLiteral("a modal window was still open after %1 ms: %2 (%3)")
                                        .arg(m_limitMs)
                                        .arg(modal->objectName(), QString::fromLatin1(modal->metaObject()->className()))),
                         __FILE__, __LINE__);
        }
        m_gaveUp = true;
        end(modal);
    }

    void act(QWidget *modal)
    {
        m_acted = true;
        m_window = modal;
        try {
            m_act(modal);
        } catch (const TestFailure &) {
        } catch (const std::exception &error) {
            QTest::qFail(error.what(), __FILE__, __LINE__);
        }
        if (!m_window || !m_window->isVisible())
            return;
        if (QTest::currentTestFailed())
            end(m_window);
        else if (m_then == Then::Close)
            m_window->close();
    }

    const QMetaObject &m_type;
    std::function<void(QWidget *)> m_act;
    Then m_then;
    int m_limitMs;
    QElapsedTimer m_clock;
    QTimer m_poll;
    QPointer<QWidget> m_window;
    bool m_acted = false;
    bool m_gaveUp = false;
};

// Keep the result for as long as the modal window may open:
//   const auto modal = whenModal<QMessageBox>([&](QMessageBox *box) { ... });
template<typename Window = QWidget, typename Act>
ModalDriver whenModal(Act act, ModalDriver::Then then = ModalDriver::Then::Close, int limitMs = ModalDriver::kLimitMs)
{
    return ModalDriver(
        Window::staticMetaObject, [act = std::move(act)](QWidget *modal) mutable { act(static_cast<Window *>(modal)); },
        then, limitMs);
}

// The test functions QtTest would run after the named one, in its order.
inline QStringList testFunctionsAfter(const QMetaObject &meta, const QByteArray &function)
{
    static const QList<QByteArray> fixtures = {"initTestCase", "initTestCase_data", "cleanupTestCase", "init",
                                               "cleanup"};
    QStringList after;
    bool passed = false;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (method.methodType() != QMetaMethod::Slot || method.access() != QMetaMethod::Private
            || method.parameterCount() != 0 || fixtures.contains(method.name()) || method.name().endsWith("_data"))
            continue;
        if (passed)
            after << QString::fromLatin1(method.name());
        passed = passed || method.name() == function;
    }
    return after;
}

// Runs the test functions as QtTest does. A TestFailure ends only its own
// test function: QtTest reports it and stops the run, so the run goes on
// with the functions after it, on a new test object (the stopped one never
// ran its cleanup; its members put their hooks back as it goes). Other
// exceptions end the run, named.
template<typename Test>
int runTests(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    int failures = 0;
    for (;;) {
        try {
            Test test;
            return failures + QTest::qExec(&test, arguments);
        } catch (const TestFailure &stopped) {
            ++failures;
            // A run of chosen functions or options is left as chosen.
            if (argc > 1)
                return failures;
            arguments = QStringList{arguments.first()} + testFunctionsAfter(Test::staticMetaObject, stopped.function());
            if (arguments.size() == 1)
                return failures;
        } catch (const std::exception &error) {
            qCritical("%s: %s", Test::staticMetaObject.className(), error.what());
            return failures + 1;
        }
    }
}

} // namespace vitrana::test

// QTEST_MAIN and QTEST_GUILESS_MAIN with runTests in place of qExec.
#define VITRANA_TEST_MAIN(TestObject)                                                                                  \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        vitrana::TerminationSignals::block();                                                                          \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return vitrana::test::runTests<TestObject>(argc, argv);                                                        \
    }

#define VITRANA_TEST_GUILESS_MAIN(TestObject)                                                                          \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        vitrana::TerminationSignals::block();                                                                          \
        QCoreApplication app(argc, argv);                                                                              \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return vitrana::test::runTests<TestObject>(argc, argv);                                                        \
    }
