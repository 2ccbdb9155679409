// A program the kiosk starts and waits on ends with the kiosk: the
// kiosk's watchdog may kill it at any moment, and what it started must not
// live on beside the kiosk started in its place.

#include <csignal>
#include <cstdio>

#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QtTest>

#include "platform/ChildProcess.h"

using namespace vitrana;

namespace {
constexpr const char *kRole = "VITRANA_TEST_KIOSK_ROLE";

// Stands in for the kiosk: starts a child the way the kiosk does, says
// its process id and waits to be killed.
int actAsKiosk()
{
    QProcess child;
    ChildProcess::prepare(child);
    child.start(QStringLiteral("sleep"), {QStringLiteral("300")});
    if (!child.waitForStarted())
        return 2;
    std::printf("%lld\n", static_cast<long long>(child.processId()));
    std::fflush(stdout);
    for (;;)
        ::pause();
}

// A zombie waiting for a parent that no longer reaps it counts as ended.
bool running(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype state = line.lastIndexOf(") ");
    return state >= 0 && line.size() > state + 2 && line.at(state + 2) != 'Z';
}
} // namespace

class ChildProcessTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void childEndsWithTheKiosk()
    {
        QProcess kiosk;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(kRole), QStringLiteral("1"));
        kiosk.setProcessEnvironment(environment);
        kiosk.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(kiosk.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(kiosk.canReadLine() || kiosk.state() == QProcess::NotRunning, 20000);
        bool read = false;
        const qint64 child = kiosk.readLine().trimmed().toLongLong(&read);
        QVERIFY2(read && child > 0, "the stand-in kiosk did not start its child");
        const auto cleanUp = qScopeGuard([child] {
            if (running(child))
                ::kill(pid_t(child), SIGKILL);
        });
        // It runs while the kiosk lives...
        QVERIFY(running(child));
        QVERIFY(!kiosk.waitForFinished(200));
        QVERIFY(running(child));
        // ...and not after a kill the kiosk could not answer.
        ::kill(pid_t(kiosk.processId()), SIGKILL);
        QVERIFY(kiosk.waitForFinished(10000));
        QTRY_VERIFY_WITH_TIMEOUT(!running(child), 10000);
    }
};

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (qEnvironmentVariableIsSet(kRole))
        return actAsKiosk();
    ChildProcessTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_childprocess.moc"
