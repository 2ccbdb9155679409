// A kiosk whose attachment is taken away while its lists are showing: the
// program keeps running, the rows already read stay, the loss is announced
// once by the database (its watcher tells the visitor; no error box opens
// for each failing read), and a reconnect reads every row again.

#include <QApplication>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include "data/DataModule.h"
#include "platform/Error.h"
#include "platform/ErrorBox.h"
#include "TestSupport.h"

using namespace vitrana;
using namespace vitrana::test;

namespace {
constexpr int kProducts = 1500;

QStringList codes(Dataset *dts)
{
    QStringList texts;
    const int column = dts->fieldIndex(QStringLiteral("PRODUCT_CODE"));
    for (int row = 0; row < dts->rowCount(); ++row)
        texts << dts->data(dts->index(row, column)).toString();
    return texts;
}

// Product codes as the fixture made them, in the order of the first n.
QStringList firstCodes(int n)
{
    QStringList texts;
    for (int i = 1; i <= n; ++i)
        texts << QStringLiteral("P%1").arg(i);
    return texts;
}
} // namespace

class LostAttachmentTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Sandbox> m_sandbox;
    // Where the datasets' failures would be shown.
    ErrorBox m_errors{[this](ErrorBox::Kind, const QString &, const QString &text) { m_shown << text; }};
    std::unique_ptr<DataModule> m_dm;
    QStringList m_shown;
    int m_group = 0;

    std::unique_ptr<QSignalSpy> m_lost;

    // Lets queued reports come and checks that the loss was announced
    // exactly once, and no error box opened for it.
    void expectOneAnnouncement()
    {
        checked([this] {
            QTRY_COMPARE(m_lost->count(), 1);
            for (int i = 0; i < 10; ++i)
                QCoreApplication::processEvents();
            QCOMPARE(m_lost->count(), 1);
            QCOMPARE(m_shown, QStringList());
            QVERIFY(!m_dm->database()->connected());
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_sandbox = std::make_unique<Sandbox>();
        m_sandbox->createCatalogue();
        auto writer = m_sandbox->writer();
        writer->dataModule().languages()->insertRecord(
            {{QStringLiteral("LANGUAGE"), QStringLiteral("Türkçe")}, {QStringLiteral("FLAG_PICTURE"), "flag"}});
        m_group = writer->addGroup(QStringLiteral("BIG"), namesIn(QStringLiteral("Big")));
        for (int i = 1; i <= kProducts; ++i) {
            writer->addProduct({QStringLiteral("P%1").arg(i), 0, 0, {QStringLiteral("Product %1").arg(i)}, {}});
            writer->linkToGroup(m_group);
        }
        writer->commit();
    }

    void init()
    {
        m_shown.clear();
        m_dm = std::make_unique<DataModule>(Transaction::Mode::ReadOnly, m_errors);
        m_dm->connectDatabase(m_sandbox->databasePath(), QStringLiteral("SYSDBA"), QString());
        m_dm->groupProducts()->setParamInt(QStringLiteral("Prm_Group_ID"), m_group);
        m_dm->groupProducts()->open();
        m_dm->languages()->open();
        m_lost = std::make_unique<QSignalSpy>(m_dm->database(), &Database::connectionLost);
    }

    void cleanup()
    {
        m_lost.reset();
        m_dm.reset();
    }

    void cleanupTestCase()
    {
        m_sandbox.reset();
    }

    void failuresAreShownOnceAndKeepTheRows_data()
    {
        QTest::addColumn<QString>("reading");
        QTest::newRow("scrolling the list") << "scroll";
        QTest::newRow("reading every row") << "fetchAll";
        QTest::newRow("reading a text blob") << "blob";
    }

    void failuresAreShownOnceAndKeepTheRows()
    {
        QFETCH(QString, reading);
        Dataset *products = m_dm->groupProducts();
        Dataset *languages = m_dm->languages();
        const QModelIndex flag = languages->index(0, languages->fieldIndex(QStringLiteral("FLAG_PICTURE")));
        QCOMPARE(languages->data(flag).toString(), QStringLiteral("flag"));
        const int before = products->rowCount();
        QVERIFY(before < kProducts);
        QVERIFY(products->canFetchMore(QModelIndex()));
        Dataset *reader = reading == QLatin1String("blob") ? languages : products;
        QSignalSpy failures(reader, &Dataset::failed);

        endOtherAttachments(m_sandbox->databasePath());

        QTableView view;
        if (reading == QLatin1String("scroll")) {
            view.setModel(products);
            view.resize(400, 300);
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            // Each step to the end is where a scrolling view fetches more.
            for (int step = 0; step < 5; ++step) {
                view.scrollToBottom();
                QCoreApplication::processEvents();
                products->fetchMore(QModelIndex());
            }
        } else if (reading == QLatin1String("fetchAll")) {
            QVERIFY(!products->fetchAll());
            QVERIFY(!products->fetchAll());
        } else {
            for (int read = 0; read < 5; ++read)
                QCOMPARE(languages->data(flag), QVariant());
        }
        expectOneAnnouncement();
        QCOMPARE(failures.count(), 1);
        QVERIFY(reader->hasFailed());
        QVERIFY(!reader->canFetchMore(QModelIndex()));

        // The rows read before the loss are all still there, once each.
        QVERIFY(products->rowCount() >= before);
        QCOMPARE(codes(products), firstCodes(products->rowCount()));
        QCOMPARE(languages->fieldAsString(QStringLiteral("LANGUAGE")), QStringLiteral("Türkçe"));
    }

    void reconnectReadsEveryRowOnce()
    {
        endOtherAttachments(m_sandbox->databasePath());
        Dataset *products = m_dm->groupProducts();
        QVERIFY(!products->fetchAll());
        expectOneAnnouncement();

        // The lost attachment still fails its commit; the connection is
        // released all the same, so a new one can be made.
        try {
            m_dm->database()->disconnect();
        } catch (const Error &) {
        }
        QVERIFY(!m_dm->database()->connected());
        m_dm->connectDatabase(m_sandbox->databasePath(), QStringLiteral("SYSDBA"), QString());
        products->open();
        QVERIFY(!products->hasFailed());
        QVERIFY(products->fetchAll());
        QCOMPARE(codes(products), firstCodes(kProducts));
        QCOMPARE(m_shown, QStringList());
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return vitrana::test::runTests<LostAttachmentTest>(argc, argv);
}

#include "test_lostattachment.moc"
