// A program the kiosk starts and waits on ends with the kiosk: the
// kiosk's watchdog may kill it at any moment, and what it started must not
// live on beside the kiosk started in its place.

#include <csignal>
#include <thread>

#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/ChildProcess.h"

using namespace vitrana;

namespace {
constexpr const char *kRole = "VITRANA_TEST_KIOSK_ROLE";
constexpr const char *kPids = "VITRANA_TEST_PIDS";
const QString kAsTool = QStringLiteral("--as-tool");

void notePid(qint64 pid)
{
    QFile pids(qEnvironmentVariable(kPids));
    if (pids.open(QIODevice::Append))
        pids.write(QByteArray::number(pid) + '\n');
}

// A long-running program that says who it is first, as a catalogue
// sync's download would be.
ChildProcess::Result runLongChild()
{
    return ChildProcess::run(QStringLiteral("sh"),
                             {QStringLiteral("-c"), QStringLiteral("echo $$ >> \"$%1\"; exec sleep 300").arg(QLatin1String(kPids))},
                             600000);
}

// Stands in for the kiosk: starts a child the way the role says, and
// waits to be killed.
int actAsKiosk(const QString &role)
{
    QProcess child;
    if (role == QLatin1String("started")) {
        ChildProcess::prepare(child);
        child.start(QStringLiteral("sleep"), {QStringLiteral("300")});
        if (!child.waitForStarted())
            return 2;
        notePid(child.processId());
    } else if (role == QLatin1String("run")) {
        // On a worker, as the kiosk's sync runs the catalogue tool.
        std::thread([] { runLongChild(); }).detach();
    } else {
        std::thread([] { ChildProcess::run(QCoreApplication::applicationFilePath(), {kAsTool}, 600000); }).detach();
    }
    for (;;)
        ::pause();
}

// Stands in for the catalogue tool the kiosk runs: runs a program of its
// own on its main thread and waits for it.
int actAsTool()
{
    notePid(QCoreApplication::applicationPid());
    return runLongChild().exitCode;
}

QList<qint64> notedPids(const QString &file)
{
    QFile pids(file);
    QList<qint64> read;
    if (pids.open(QIODevice::ReadOnly))
        for (const QByteArray &line : pids.readAll().split('\n'))
            if (!line.isEmpty())
                read.append(line.toLongLong());
    return read;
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
    void childEndsWithTheKiosk_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("children");
        QTest::newRow("started on the window's thread") << QStringLiteral("started") << 1;
        QTest::newRow("run and waited for on a worker") << QStringLiteral("run") << 1;
        QTest::newRow("a tool run on a worker, and what it runs") << QStringLiteral("chain") << 2;
    }

    void childEndsWithTheKiosk()
    {
        QFETCH(QString, role);
        QFETCH(int, children);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString pidFile = folder.filePath(QStringLiteral("pids"));
        QProcess kiosk;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(kRole), role);
        environment.insert(QLatin1String(kPids), pidFile);
        kiosk.setProcessEnvironment(environment);
        kiosk.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(kiosk.waitForStarted());
        QList<qint64> started;
        const auto cleanUp = qScopeGuard([&started, &pidFile] {
            for (qint64 child : notedPids(pidFile))
                if (running(child))
                    ::kill(pid_t(child), SIGKILL);
        });
        QTRY_VERIFY_WITH_TIMEOUT((started = notedPids(pidFile)).size() == children
                                     || kiosk.state() == QProcess::NotRunning,
                                 20000);
        QCOMPARE(started.size(), children);
        // They run while the kiosk lives...
        QVERIFY(!kiosk.waitForFinished(200));
        for (qint64 child : started)
            QVERIFY2(running(child), qPrintable(QString::number(child)));
        // ...and not after a kill the kiosk could not answer.
        ::kill(pid_t(kiosk.processId()), SIGKILL);
        QVERIFY(kiosk.waitForFinished(10000));
        for (qint64 child : started)
            QTRY_VERIFY2_WITH_TIMEOUT(!running(child), qPrintable(QString::number(child)), 10000);
    }

    // What the kiosk runs and waits for still reports how it ended.
    void runReportsTheEnd()
    {
        const ChildProcess::Result said = ChildProcess::run(QStringLiteral("sh"),
                                                            {QStringLiteral("-c"), QStringLiteral("echo out; echo err >&2; exit 3")}, 20000);
        QCOMPARE(said.exitCode, 3);
        QCOMPARE(said.output, QByteArray("out\n"));
        QCOMPARE(said.errors, QByteArray("err\n"));
        const ChildProcess::Result missing = ChildProcess::run(QStringLiteral("/nonexistent/program"), {}, 20000);
        QCOMPARE(missing.exitCode, -1);
        QVERIFY(missing.errors.contains("No such file"));
        ChildProcess::RunOptions group;
        group.ownGroup = true;
        const ChildProcess::Result late = ChildProcess::run(QStringLiteral("sleep"), {QStringLiteral("30")}, 300, group);
        QVERIFY(late.timedOut);
        QCOMPARE(late.exitCode, -1);
    }
};

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (application.arguments().contains(kAsTool))
        return actAsTool();
    if (qEnvironmentVariableIsSet(kRole))
        return actAsKiosk(qEnvironmentVariable(kRole));
    ChildProcessTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_childprocess.moc"
