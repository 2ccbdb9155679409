// The data module on a real embedded catalogue: statements, field names,
// positioning, lazy fetching, the transaction's kind, writing, and the
// errors a site can run into.

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include "data/CatalogueWriter.h"
#include "data/DataModule.h"
#include "data/EarlyAttachment.h"
#include "data/FbClient.h"
#include "data/SqlText.h"
#include "platform/Error.h"
#include "TestSupport.h"

using namespace vitrana;
using namespace vitrana::test;

namespace {
// Another process that keeps a database attached, as a second kiosk
// program on the same file would.
constexpr auto kHoldArgument = "--hold-database";

int holdDatabase(const QString &file)
{
    DataModule dm;
    dm.connectDatabase(file, QStringLiteral("SYSDBA"), QString());
    dm.languages()->open();
    QTextStream(stdout) << "attached" << Qt::endl;
    QTextStream input(stdin);
    input.readLine();
    return 0;
}

QString messageOf(const std::function<void()> &work)
{
    try {
        work();
    } catch (const Error &error) {
        return error.message();
    }
    return QString();
}
} // namespace

class DataTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<DataModule> m_dm;

    void openBrowser()
    {
        m_dm = std::make_unique<DataModule>();
        m_dm->connectDatabase(m_sandbox->databasePath(), QStringLiteral("SYSDBA"), QString());
    }

private Q_SLOTS:
    void init()
    {
        m_sandbox = std::make_unique<Sandbox>();
        m_sandbox->createCatalogue();
    }

    void cleanup()
    {
        m_dm.reset();
        m_sandbox.reset();
        FbClient::setLibraryName(QString::fromLatin1(FbClient::kDefaultLibrary));
    }

    void statementsAndFieldNames_data()
    {
        QTest::addColumn<QString>("dataSet");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("firstFields");
        QTest::addColumn<int>("fieldCount");
        QTest::newRow("dtsLanguage") << "dtsLanguage" << "select * from LANGUAGE"
                                     << QStringList{"LANG_ID", "LANGUAGE", "FLAG_PICTURE", "PICTURE_FOLDER"} << 14;
        QTest::newRow("dtsSectors") << "dtsSectors" << "select * from SECTORS"
                                    << QStringList{"SECTOR_ID", "LISAN_ID", "SECTOR_KODU", "SECTOR_NAME_01"} << 13;
        QTest::newRow("dtsGroups") << "dtsGroups" << "select * from GROUPS"
                                   << QStringList{"GROUP_ID", "GROUP_CODE", "GROUP_NAME_01"} << 12;
        QTest::newRow("dtsProduct") << "dtsProduct" << "select * from DATA"
                                    << QStringList{"PRODUCT_ID", "SECTOR_ID", "GROUP_ID", "PRODUCT_CODE",
                                                   "PRODUCT_NAME_01", "PRODUCT_PICTURE_01", "PRODUCT_NAME_02"}
                                    << 24;
        QTest::newRow("dtsPrSectors") << "dtsPrSectors"
                                      << "select * from PRSECTORS where PRODUCT_ID = :Prm_Pruduct_ID"
                                      << QStringList{"PRSECTORS_ID", "PRODUCT_ID", "SECTORS_ID"} << 3;
        QTest::newRow("dtsPrGroups") << "dtsPrGroups" << "select * from PRGROUPS where PRODUCT_ID = :Prm_Pruduct_ID"
                                     << QStringList{"PRGROUPS_ID", "PRODUCT_ID", "GROUPS_ID"} << 3;
        QTest::newRow("dtsRaporSector")
            << "dtsRaporSector"
            << "select prsectors.*,data.* from prsectors join data on prsectors.product_id=data.product_id where "
               "prsectors.sectors_id = :Prm_Sector_ID"
            << QStringList{"PRSECTORS_ID", "PRODUCT_ID", "SECTORS_ID", "PRODUCT_ID1", "SECTOR_ID", "GROUP_ID",
                           "PRODUCT_CODE", "PRODUCT_NAME_01", "PRODUCT_PICTURE_01"}
            << 27;
        QTest::newRow("dtsRaporGroups")
            << "dtsRaporGroups"
            << "select prgroups.*,data.* from prgroups join data on prgroups.product_id=data.product_id where "
               "prgroups.groups_id = :Prm_Group_ID"
            << QStringList{"PRGROUPS_ID", "PRODUCT_ID", "GROUPS_ID", "PRODUCT_ID1", "SECTOR_ID", "GROUP_ID",
                           "PRODUCT_CODE", "PRODUCT_NAME_01"}
            << 27;
    }

    void statementsAndFieldNames()
    {
        QFETCH(QString, dataSet);
        QFETCH(QString, sql);
        QFETCH(QStringList, firstFields);
        QFETCH(int, fieldCount);
        openBrowser();
        auto *dts = m_dm->findChild<Dataset *>(dataSet);
        QVERIFY(dts);
        QCOMPARE(dts->selectSql(), sql);
        const QStringList names = dts->fieldNames();
        QCOMPARE(names.mid(0, firstFields.size()), firstFields);
        QCOMPARE(names.size(), fieldCount);
        QCOMPARE(names.last().left(16), fieldCount == 24 || fieldCount == 27 ? QStringLiteral("PRODUCT_PICTURE_")
                                                                             : names.last().left(16));
    }

    void recordNumberPositioning_data()
    {
        QTest::addColumn<int>("recordNumber");
        QTest::addColumn<QString>("language");
        QTest::newRow("zero is row 1") << 0 << "Türkçe";
        QTest::newRow("negative is row 1") << -4 << "Türkçe";
        QTest::newRow("row 1") << 1 << "Türkçe";
        QTest::newRow("row 2") << 2 << "English";
        QTest::newRow("row 3") << 3 << "Français";
        QTest::newRow("beyond the end stays on the last") << 5 << "Français";
    }

    void recordNumberPositioning()
    {
        QFETCH(int, recordNumber);
        QFETCH(QString, language);
        {
            auto writer = m_sandbox->writer();
            writer->addLanguage(languageRow(QStringLiteral("Türkçe"), QStringLiteral("TR")));
            writer->addLanguage(languageRow(QStringLiteral("English"), QStringLiteral("EN")));
            writer->addLanguage(languageRow(QStringLiteral("Français"), QStringLiteral("FR")));
            writer->commit();
        }
        openBrowser();
        Dataset *dts = m_dm->languages();
        dts->open();
        QCOMPARE(dts->recNo(), 1);
        QCOMPARE(dts->recordCount(), 3);
        dts->setRecNo(recordNumber);
        QCOMPARE(dts->fieldAsString(QStringLiteral("LANGUAGE")), language);

        // Positioning on the current row does nothing at all.
        QSignalSpy moves(dts, &Dataset::currentRowChanged);
        dts->setRecNo(dts->recNo());
        QCOMPARE(moves.count(), 0);
    }

    void stepsToTheEnd()
    {
        {
            auto writer = m_sandbox->writer();
            writer->addLanguage(languageRow(QStringLiteral("Türkçe"), QStringLiteral("TR")));
            writer->addLanguage(languageRow(QStringLiteral("English"), QStringLiteral("EN")));
            writer->commit();
        }
        openBrowser();
        Dataset *dts = m_dm->languages();
        dts->open();
        QVERIFY(!dts->eof());
        dts->next();
        QVERIFY(!dts->eof());
        QCOMPARE(dts->fieldAsString(QStringLiteral("LANGUAGE")), QStringLiteral("English"));
        dts->next();
        QVERIFY(dts->eof());
        QCOMPARE(dts->recNo(), 2);
        dts->reopen();
        QCOMPARE(dts->recNo(), 1);
        QVERIFY(!dts->eof());
    }

    void emptyJoinReadsEmptyStrings()
    {
        int group = 0;
        {
            auto writer = m_sandbox->writer();
            group = writer->addGroup(QStringLiteral("G1"), namesIn(QStringLiteral("Empty group")));
            writer->commit();
        }
        openBrowser();
        Dataset *dts = m_dm->groupProducts();
        dts->setParamInt(QStringLiteral("Prm_Group_ID"), group);
        dts->open();
        QCOMPARE(dts->recordCount(), 0);
        QVERIFY(dts->eof());
        QCOMPARE(dts->fieldAsString(QStringLiteral("PRODUCT_NAME_01")), QString());
        QCOMPARE(dts->fieldAsString(QStringLiteral("PRODUCT_PICTURE_02")), QString());
        QCOMPARE(dts->fieldAsInt(QStringLiteral("PRODUCT_ID1")), 0);
    }

    void joinRowsCarryBothProductIds()
    {
        int sector = 0, lonely = 0, twice = 0, once = 0;
        {
            auto writer = m_sandbox->writer();
            sector = writer->addSector(QStringLiteral("S1"), namesIn(QStringLiteral("Sector")));
            lonely = writer->addSector(QStringLiteral("S2"), namesIn(QStringLiteral("Lonely")));
            twice = writer->addProduct({QStringLiteral("P1"), 0, 0, namesIn(QStringLiteral("Twice")), {}});
            writer->linkToSector(sector);
            writer->linkToSector(sector);
            once = writer->addProduct({QStringLiteral("P2"), 0, 0, namesIn(QStringLiteral("Once")), {}});
            writer->linkToSector(sector);
            writer->commit();
        }
        openBrowser();
        Dataset *dts = m_dm->sectorProducts();
        dts->setParamInt(QStringLiteral("Prm_Sector_ID"), sector);
        dts->open();
        QCOMPARE(dts->recordCount(), 3);
        QList<int> products;
        for (dts->first(); !dts->eof(); dts->next()) {
            QCOMPARE(dts->fieldAsInt(QStringLiteral("PRODUCT_ID")), dts->fieldAsInt(QStringLiteral("PRODUCT_ID1")));
            QCOMPARE(dts->fieldAsInt(QStringLiteral("SECTORS_ID")), sector);
            products << dts->fieldAsInt(QStringLiteral("PRODUCT_ID"));
        }
        std::sort(products.begin(), products.end());
        QCOMPARE(products, (QList<int>{twice, twice, once}));

        dts->close();
        dts->setParamInt(QStringLiteral("Prm_Sector_ID"), lonely);
        dts->open();
        QCOMPARE(dts->rowCount(), 0);
    }

    void transactionIsReadOnlyReadCommitted()
    {
        openBrowser();
        m_dm->languages()->open();
        QVERIFY(m_dm->transaction()->active());
        Dataset probe(QStringLiteral("probe"), m_dm->database(), m_dm->transaction(),
                      QStringLiteral("select MON$ISOLATION_MODE, MON$READ_ONLY from MON$TRANSACTIONS "
                                     "where MON$TRANSACTION_ID = CURRENT_TRANSACTION"));
        probe.open();
        QCOMPARE(probe.recordCount(), 1);
        // 2: read committed, record version.
        QCOMPARE(probe.fieldAsInt(QStringLiteral("MON$ISOLATION_MODE")), 2);
        QCOMPARE(probe.fieldAsInt(QStringLiteral("MON$READ_ONLY")), 1);

        // Closing datasets never ends it; disconnecting commits it.
        m_dm->languages()->close();
        QVERIFY(m_dm->transaction()->active());
        m_dm->database()->disconnect();
        QVERIFY(!m_dm->transaction()->active());
        QVERIFY(!m_dm->languages()->isOpen());
    }

    void newCatalogueWritesThrough()
    {
        openBrowser();
        Dataset probe(QStringLiteral("probe"), m_dm->database(), m_dm->transaction(),
                      QStringLiteral("select MON$FORCED_WRITES from MON$DATABASE"));
        probe.open();
        QCOMPARE(probe.fieldAsInt(QStringLiteral("MON$FORCED_WRITES")), 1);
    }

    void fixedWidthCaptionKeepsItsBlanks()
    {
        {
            auto writer = m_sandbox->writer();
            LanguageRow row = languageRow(QStringLiteral("Türkçe"), QStringLiteral("TR"));
            row.print = QStringLiteral("Yazdır");
            writer->addLanguage(row);
            writer->commit();
        }
        openBrowser();
        m_dm->languages()->open();
        const QString print = m_dm->languages()->fieldAsString(QStringLiteral("LAN_PRINT"));
        QCOMPARE(print.size(), 20);
        QCOMPARE(print, QStringLiteral("Yazdır") + QString(14, QLatin1Char(' ')));
    }

    void rowsArriveInChunks()
    {
        int group = 0;
        {
            auto writer = m_sandbox->writer();
            group = writer->addGroup(QStringLiteral("BIG"), namesIn(QStringLiteral("Big")));
            for (int i = 1; i <= 2500; ++i) {
                writer->addProduct({QStringLiteral("P%1").arg(i), 0, 0, {QStringLiteral("Product %1").arg(i)}, {}});
                writer->linkToGroup(group);
            }
            writer->commit();
        }
        openBrowser();
        Dataset *dts = m_dm->groupProducts();
        dts->setParamInt(QStringLiteral("Prm_Group_ID"), group);
        dts->open();
        QCOMPARE(dts->rowCount(), Dataset::kChunk);
        QVERIFY(dts->canFetchMore(QModelIndex()));
        QSignalSpy inserted(dts, &QAbstractItemModel::rowsInserted);
        dts->fetchMore(QModelIndex());
        QCOMPARE(dts->rowCount(), 2 * Dataset::kChunk);
        QCOMPARE(inserted.count(), 1);
        dts->setRecNo(1000000);
        QCOMPARE(dts->recNo(), 2500);
        QVERIFY(!dts->canFetchMore(QModelIndex()));
        QCOMPARE(dts->data(dts->index(2499, dts->fieldIndex(QStringLiteral("PRODUCT_CODE")))).toString(),
                 QStringLiteral("P2500"));
    }

    void writingStatementsFollowTheTable()
    {
        openBrowser();
        Dataset *dts = m_dm->productGroups();
        QCOMPARE(dts->refreshSql(),
                 QStringLiteral("Select PRGROUPS_ID, PRODUCT_ID, GROUPS_ID from PRGROUPS where PRGROUPS_ID = :PRGROUPS_ID"));
        QCOMPARE(dts->insertSql(), QStringLiteral("insert into PRGROUPS (PRGROUPS_ID, PRODUCT_ID, GROUPS_ID) values "
                                                  "(:PRGROUPS_ID, :PRODUCT_ID, :GROUPS_ID)"));
        QCOMPARE(dts->modifySql(), QStringLiteral("update PRGROUPS set PRGROUPS_ID = :PRGROUPS_ID, PRODUCT_ID = "
                                                  ":PRODUCT_ID, GROUPS_ID = :GROUPS_ID where PRGROUPS_ID = :OLD_PRGROUPS_ID"));
        QCOMPARE(dts->deleteSql(), QStringLiteral("delete from PRGROUPS where PRGROUPS_ID = :OLD_PRGROUPS_ID"));
        QVERIFY(m_dm->languages()->insertSql().startsWith(
            QStringLiteral("insert into LANGUAGE (LANG_ID, LANGUAGE, FLAG_PICTURE, PICTURE_FOLDER, ")));
        QVERIFY(messageOf([&] { m_dm->groupProducts()->insertSql(); }).contains(QStringLiteral("cannot be modified")));
    }

    void postingUsesGeneratorsAndTheCurrentProduct()
    {
        auto writer = m_sandbox->writer();
        const int first = writer->addProduct({QStringLiteral("A"), 0, 0, {QStringLiteral("A")}, {}});
        const int second = writer->addProduct({QStringLiteral("B"), 0, 0, {QStringLiteral("B")}, {}});
        QCOMPARE(second, first + 1);
        writer->linkToGroup(7);
        DataModule &dm = writer->dataModule();
        Dataset *links = dm.productGroups();
        links->setParamInt(QStringLiteral("Prm_Pruduct_ID"), second);
        links->open();
        QCOMPARE(links->recordCount(), 1);
        QCOMPARE(links->fieldAsInt(QStringLiteral("GROUPS_ID")), 7);

        dm.products()->setRecNo(1);
        dm.products()->modifyCurrent({{QStringLiteral("PRODUCT_NAME_02"), QStringLiteral("A two")}});
        dm.products()->reopen();
        QCOMPARE(dm.products()->fieldAsString(QStringLiteral("PRODUCT_NAME_02")), QStringLiteral("A two"));
        dm.products()->deleteCurrent();
        dm.products()->reopen();
        QCOMPARE(dm.products()->recordCount(), 1);
        QCOMPARE(dm.products()->fieldAsString(QStringLiteral("PRODUCT_CODE")), QStringLiteral("B"));
    }

    void browserCannotWrite()
    {
        openBrowser();
        const QString message = messageOf([&] {
            m_dm->groups()->insertRecord({{QStringLiteral("GROUP_CODE"), QStringLiteral("X")}});
        });
        QVERIFY2(message.contains(QStringLiteral("read-only"), Qt::CaseInsensitive), qPrintable(message));
    }

    void parametersAreNeverSqlText_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("positional");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("one") << "select * from X where A = :Prm_A" << "select * from X where A = ?"
                             << QStringList{"Prm_A"};
        QTest::newRow("repeated") << "where A = :P and B = :P" << "where A = ? and B = ?" << QStringList{"P", "P"};
        QTest::newRow("quoted colon") << "select ':no' from X where A=:yes" << "select ':no' from X where A=?"
                                      << QStringList{"yes"};
        QTest::newRow("no name") << "select 1 from X" << "select 1 from X" << QStringList{};
    }

    void parametersAreNeverSqlText()
    {
        QFETCH(QString, sql);
        QFETCH(QString, positional);
        QFETCH(QStringList, names);
        const PositionalSql result = toPositional(sql);
        QCOMPARE(result.text, positional);
        QCOMPARE(result.parameterNames, names);
    }

    void connectionFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing file") << "missing" << "No such file or directory";
        QTest::newRow("not a database") << "garbage" << "not a valid database";
        QTest::newRow("missing client library") << "nolibrary"
                                                << "Firebird client library libfbclient-missing.so.2 not found in "
                                                   "the path. Please install Firebird to use this functionality";
    }

    void connectionFailures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        QString name = m_sandbox->databasePath();
        if (kind == QLatin1String("missing"))
            name = m_sandbox->path(QStringLiteral("NOWHERE.GDB"));
        if (kind == QLatin1String("garbage")) {
            name = m_sandbox->path(QStringLiteral("NOTADB.GDB"));
            m_sandbox->writeFile(QStringLiteral("NOTADB.GDB"), QByteArray(64 * 1024, 'x'));
        }
        if (kind == QLatin1String("nolibrary"))
            FbClient::setLibraryName(QStringLiteral("libfbclient-missing.so.2"));
        const QString message = messageOf([&] {
            DataModule dm;
            dm.connectDatabase(name, QStringLiteral("SYSDBA"), QString());
        });
        QVERIFY2(message.contains(expected, Qt::CaseInsensitive), qPrintable(message));
    }

    void earlyAttachmentIsTakenOverWhenItMatches()
    {
        const QStringList params = DataModule::connectionParams(QStringLiteral("SYSDBA"), QString());
        EarlyAttachment other(m_sandbox->databasePath(), params);
        QVERIFY(!other.take(m_sandbox->path(QStringLiteral("ELSEWHERE.GDB")), params));
        QVERIFY(!other.take(m_sandbox->databasePath(), DataModule::connectionParams(QStringLiteral("KIOSK"), QString())));

        auto early = std::make_shared<EarlyAttachment>(m_sandbox->databasePath(), params);
        m_dm = std::make_unique<DataModule>();
        m_dm->database()->setEarlyAttachment(early);
        m_dm->connectDatabase(m_sandbox->databasePath(), QStringLiteral("SYSDBA"), QString());
        QVERIFY(m_dm->database()->connected());
        QVERIFY(!early->take(m_sandbox->databasePath(), params)); // taken once only
        m_dm->languages()->open();
        QCOMPARE(m_dm->languages()->recordCount(), 0);
    }

    void earlyAttachmentErrorSurfacesOnConnect()
    {
        const QString missing = m_sandbox->path(QStringLiteral("NOWHERE.GDB"));
        m_dm = std::make_unique<DataModule>();
        m_dm->database()->setEarlyAttachment(
            std::make_shared<EarlyAttachment>(missing, DataModule::connectionParams(QStringLiteral("SYSDBA"), QString())));
        const QString message =
            messageOf([&] { m_dm->connectDatabase(missing, QStringLiteral("SYSDBA"), QString()); });
        QVERIFY2(message.contains(QStringLiteral("No such file or directory")), qPrintable(message));
        QVERIFY(!m_dm->database()->connected());
    }

    void databaseHeldByAnotherProcess()
    {
        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(),
                     {QString::fromLatin1(kHoldArgument), m_sandbox->databasePath()});
        QVERIFY(holder.waitForStarted());
        QVERIFY(holder.waitForReadyRead(30000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("attached"));
        const QString message = messageOf([&] {
            DataModule dm;
            dm.connectDatabase(m_sandbox->databasePath(), QStringLiteral("SYSDBA"), QString());
        });
        holder.write("done\n");
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(30000));
        QVERIFY2(!message.isEmpty(), "a second engine opened a database another process holds");
        QVERIFY2(message.contains(QStringLiteral("lock"), Qt::CaseInsensitive)
                     || message.contains(QStringLiteral("use"), Qt::CaseInsensitive),
                 qPrintable(message));
    }
};

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], kHoldArgument) == 0) {
        QCoreApplication app(argc, argv);
        return holdDatabase(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    DataTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_data.moc"
