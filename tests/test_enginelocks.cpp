// A process killed while inside the embedded database engine holds no one
// else up: the next engines of the same user, of this process and of its
// children, open the same catalogue and another one at once, and the lock
// files the killed one left are removed. Real catalogue tools are killed
// with SIGKILL by the preloaded library at chosen writes of their engine.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include "Fixture.h"
#include "TestSupport.h"
#include "data/DataModule.h"
#include "platform/EngineLockFolder.h"

using namespace vitrana;
using namespace vitrana::test;

namespace {

// Long enough for a tool on a loaded machine, short of a hang.
constexpr int kToolLimit = 120000;

QStringList processFolders(const QString &userFolder)
{
    return QDir(userFolder).entryList({QStringLiteral("process-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
}

} // namespace

class EngineLocksTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void killedInsideTheEngine_data();
    void killedInsideTheEngine();
    void aFolderSetByTheServiceIsKept();

private:
    // Starts the catalogue tool with this process's environment and the
    // given additions.
    void start(QProcess &tool, const QStringList &arguments, const QProcessEnvironment &additions = {});
    // Runs the tool to its end within the limit; the test fails when it
    // does not end or reports an error of its own.
    void runWhole(const QStringList &arguments);

    QTemporaryDir m_runtime;
    QString m_userFolder;
    QString m_ownFolder;
    std::unique_ptr<Sandbox> m_first;
    std::unique_ptr<Sandbox> m_second;
};

void EngineLocksTest::start(QProcess &tool, const QStringList &arguments, const QProcessEnvironment &additions)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : additions.keys())
        environment.insert(name, additions.value(name));
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(VITRANA_CATALOG_TOOL), arguments);
}

void EngineLocksTest::runWhole(const QStringList &arguments)
{
    QProcess tool;
    start(tool, arguments);
    QVERIFY(tool.waitForStarted());
    QTRY_VERIFY2_WITH_TIMEOUT(tool.state() == QProcess::NotRunning,
                              qPrintable(arguments.join(QLatin1Char(' ')) + QStringLiteral(" never ended")), kToolLimit);
    const QString errors = QString::fromUtf8(tool.readAllStandardError());
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QVERIFY2(!errors.contains(QStringLiteral("vitrana-catalog:")), qPrintable(errors));
}

void EngineLocksTest::initTestCase()
{
    QVERIFY(m_runtime.isValid());
    // This process is a parent like the browser: its engine gets a folder
    // of its own before the client library is loaded, and its children
    // inherit the variables.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    qunsetenv(EngineLockFolder::kVariable);
    qunsetenv(EngineLockFolder::kTakenVariable);
    m_userFolder = EngineLockFolder::ownFolder();
    m_ownFolder = EngineLockFolder::useOwn();
    QCOMPARE(processFolders(m_userFolder), QStringList{QFileInfo(m_ownFolder).fileName()});
    m_first = std::make_unique<Sandbox>();
    m_second = std::make_unique<Sandbox>();
    m_first->createCatalogue();
    m_second->createCatalogue();
}

void EngineLocksTest::killedInsideTheEngine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("counted");
    QTest::addColumn<int>("killAt");
    // The engine writes the database's header when it attaches and when it
    // leaves; a build writes pages by the thousand.
    QTest::newRow("check, attaching") << QStringList{QStringLiteral("check"), QStringLiteral("first")}
                                      << QStringLiteral("first/VITRANA.GDB") << 1;
    QTest::newRow("check, leaving") << QStringList{QStringLiteral("check"), QStringLiteral("first")}
                                    << QStringLiteral("first/VITRANA.GDB") << 2;
    QTest::newRow("demo, building") << QStringList{QStringLiteral("demo"), QStringLiteral("new"),
                                                   QStringLiteral("--products"), QStringLiteral("1")}
                                    << QStringLiteral("VITRANA.GDB") << 300;
}

void EngineLocksTest::killedInsideTheEngine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, counted);
    QFETCH(int, killAt);
    const QMap<QString, QString> places{{QStringLiteral("first"), m_first->path(QString())},
                                        {QStringLiteral("new"), m_runtime.filePath(QStringLiteral("demo"))}};
    for (QString &argument : arguments)
        argument = places.value(argument, argument);
    counted.replace(QStringLiteral("first/"), m_first->path(QString()));
    QDir(places.value(QStringLiteral("new"))).removeRecursively();

    const QStringList before = processFolders(m_userFolder);
    QFile counter(m_runtime.filePath(QStringLiteral("counter")));
    QVERIFY(counter.open(QIODevice::WriteOnly) && counter.write(QByteArray(8, '\0')) == 8);
    counter.close();
    QProcessEnvironment crash;
    crash.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VITRANA_CRASH_POINTS));
    crash.insert(QStringLiteral("VITRANA_CRASH_COUNTER"), counter.fileName());
    crash.insert(QStringLiteral("VITRANA_CRASH_AT"), QString::number(killAt));
    crash.insert(QStringLiteral("VITRANA_CRASH_ONLY"), counted);
    const QString sanitizer = qEnvironmentVariable("ASAN_OPTIONS");
    crash.insert(QStringLiteral("ASAN_OPTIONS"),
                 sanitizer + (sanitizer.isEmpty() ? "" : ":") + QStringLiteral("verify_asan_link_order=0"));
    QProcess killed;
    start(killed, arguments, crash);
    QVERIFY(killed.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(killed.state() == QProcess::NotRunning, kToolLimit);
    QCOMPARE(killed.exitStatus(), QProcess::CrashExit);

    // The killed tool's engine used a folder of its own, not its parent's,
    // and left its files there.
    QStringList left = processFolders(m_userFolder);
    for (const QString &folder : before)
        left.removeOne(folder);
    QCOMPARE(left.size(), 1);
    const QString killedFolder = QDir(m_userFolder).filePath(left.constFirst());
    QVERIFY(QDir(killedFolder).entryList(QDir::Files).size() > 1);

    // The same catalogue and another one open at once, in children and in
    // this process.
    runWhole({QStringLiteral("check"), m_first->path(QString())});
    runWhole({QStringLiteral("check"), m_second->path(QString())});
    for (const Sandbox *sandbox : {m_first.get(), m_second.get()}) {
        DataModule dm;
        dm.connectDatabase(sandbox->databasePath(), QStringLiteral("SYSDBA"), QString());
        dm.languages()->open();
    }

    // The next tool removed what the killed one left; this process's own
    // folder, whose owner lives, is kept.
    QVERIFY(!QFileInfo::exists(killedFolder));
    QVERIFY(QFileInfo(m_ownFolder).isDir());
    QCOMPARE(qEnvironmentVariable(EngineLockFolder::kVariable), m_ownFolder);
}

void EngineLocksTest::aFolderSetByTheServiceIsKept()
{
    QTemporaryDir chosen;
    QVERIFY(chosen.isValid());
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(EngineLockFolder::kVariable), chosen.path());
    environment.remove(QString::fromLatin1(EngineLockFolder::kTakenVariable));
    tool.setProcessEnvironment(environment);
    const QStringList before = processFolders(m_userFolder);
    tool.start(QStringLiteral(VITRANA_CATALOG_TOOL), {QStringLiteral("check"), m_second->path(QString())});
    QVERIFY(tool.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(tool.state() == QProcess::NotRunning, kToolLimit);
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QVERIFY(!QDir(chosen.path()).isEmpty());
    QCOMPARE(processFolders(m_userFolder), before);
}

VITRANA_TEST_MAIN(EngineLocksTest)
#include "test_enginelocks.moc"
