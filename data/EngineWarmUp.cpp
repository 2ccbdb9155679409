#include "data/EngineWarmUp.h"

#include <exception>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "data/DataModule.h"
#include "data/Database.h"
#include "platform/EngineLockFolder.h"

namespace vitrana {

namespace {
// The process's own engine lock folder, when it took one: a sync killed
// mid-warm-up leaves its copy there for the next process to remove.
QString scratchParent()
{
    const QString engine = qEnvironmentVariable(EngineLockFolder::kVariable);
    if (!engine.isEmpty() && engine == qEnvironmentVariable(EngineLockFolder::kTakenVariable) && QFileInfo(engine).isDir())
        return engine;
    return QDir::tempPath();
}

void attachCopyOf(const QString &databaseFile)
{
    const QFileInfo original(databaseFile);
    if (!original.isFile() || original.size() > EngineWarmUp::kLargestCopy)
        return;
    QTemporaryDir scratch(scratchParent() + QStringLiteral("/engine-warm-up-XXXXXX"));
    if (!scratch.isValid())
        return;
    const QString copy = scratch.filePath(original.fileName());
    if (!QFile::copy(databaseFile, copy))
        return;
    // The copy keeps the original's permissions; a read-only one would
    // open differently from the database the caller attaches.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    try {
        Database database;
        database.setDatabaseName(copy);
        database.params() = DataModule::connectionParams(QStringLiteral("SYSDBA"), QString());
        database.connect();
        database.disconnect();
    } catch (const std::exception &) {
        // The attach that matters reports its own failures.
    }
}
} // namespace

EngineWarmUp::EngineWarmUp(const QString &databaseFile) : m_worker([databaseFile] { attachCopyOf(databaseFile); }) {}

EngineWarmUp::~EngineWarmUp()
{
    finish();
}

void EngineWarmUp::finish()
{
    if (m_worker.joinable())
        m_worker.join();
}

} // namespace vitrana
