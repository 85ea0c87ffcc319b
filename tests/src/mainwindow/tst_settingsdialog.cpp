// The settings dialog over the settings store of the test's own home.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include "appfonts.h"
#include "appsettings.h"
#include "displayprecision.h"
#include "modaldriver.h"
#include "secretstore.h"
#include "settingsdialog.h"

namespace {

template <typename T>
T* child(QWidget* dialog, const char* name)
{
    T* widget = dialog->findChild<T*>(QLatin1String(name));
    if (!widget)
        qWarning("no %s", name);
    return widget;
}

QString text(QWidget* dialog, const char* name)
{
    return child<QLineEdit>(dialog, name)->text();
}

void save(QWidget* dialog)
{
    QTest::mouseClick(child<QPushButton>(dialog, "btnSave"), Qt::LeftButton);
}

QByteArray storeBytes()
{
    QFile file(AppSettings().fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Keys to store before the dialog opens; keys holding "secret:" are stored protected.
void store(const QVariantMap& keys)
{
    AppSettings settings;
    settings.clear();
    for (auto it = keys.constBegin(); it != keys.constEnd(); ++it) {
        const QString value = it.value().toString();
        if (value.startsWith(QLatin1String("secret:")))
            QVERIFY(SecretStore::writeSecret(settings, it.key(), value.mid(7)));
        else
            settings.setValue(it.key(), it.value());
    }
}

} // namespace

class TestSettingsDialog : public QObject
{
    Q_OBJECT

private slots:
    // The fonts the program runs with, so the form keeps its size.
    void initTestCase() { AppFonts::install(); }
    void init();
    void cleanup();

    void theFormAsGiven();
    void shownFromTheStore_data();
    void shownFromTheStore();
    void saveKeepsWhatItShows_data();
    void saveKeepsWhatItShows();
    void editedBoxesAreStored();
    void anUnwritableStoreWritesNothing_data();
    void anUnwritableStoreWritesNothing();
    void browse_data();
    void browse();
};

void TestSettingsDialog::init()
{
    AppSettings().clear();
    setDisplayPrecision(1);
}

void TestSettingsDialog::cleanup()
{
    const QString folder = QFileInfo(AppSettings().fileName()).absolutePath();
    QDir(folder).removeRecursively();
    setDisplayPrecision(1);
}

void TestSettingsDialog::theFormAsGiven()
{
    SettingsDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Dialog"));
    QCOMPARE(dialog.size(), QSize(376, 358));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    QCOMPARE(child<QSpinBox>(&dialog, "spinPrecision")->maximum(), 6);
    QCOMPARE(child<QSpinBox>(&dialog, "spinPrecision")->minimum(), 0);
    QCOMPARE(child<QLineEdit>(&dialog, "lineEdit_password")->echoMode(), QLineEdit::Password);
    QCOMPARE(child<QCheckBox>(&dialog, "chkStartDeals")->text(), QStringLiteral("Start import deals from Quik"));
    QCOMPARE(child<QCheckBox>(&dialog, "chkStartCalculation")->text(), QStringLiteral("Start calculation of trades"));
    QVERIFY(child<QPushButton>(&dialog, "btnClose"));
}

// What the boxes show for what the store holds: stored values first, then
// the installation defaults, then the built-in ones.
void TestSettingsDialog::shownFromTheStore_data()
{
    QTest::addColumn<QVariantMap>("keys");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("deals");
    QTest::addColumn<bool>("calculation");
    QTest::addColumn<int>("precision");
    QTest::addColumn<QStringList>("transaq"); // login, password, address, port

    QTest::addRow("no keys") << QVariantMap() << "" << true << true << 1
                             << QStringList { "QWRX583047", "Kq7mTzRd", "", "3900" };
    QTest::addRow("stored connection")
        << QVariantMap { { "QuikPath", "C:\\QUIK\\" }, { "AutoDeals", false }, { "Precision", 4 },
               { "TransaqLogin", "me" }, { "TransaqPassword", "secret:s3cret" }, { "TransaqIp", "10.0.0.1" },
               { "TransaqPort", "4000" } }
        << "C:/QUIK/" << false << true << 4 << QStringList { "me", "s3cret", "10.0.0.1", "4000" };
    QTest::addRow("installation defaults")
        << QVariantMap { { "AutoCalculation", false }, { "TransaqDefaultLogin", "inst" },
               { "TransaqDefaultPassword", "secret:instpw" }, { "TransaqDefaultIp", "192.168.0.7" } }
        << "" << true << false << 1 << QStringList { "inst", "instpw", "192.168.0.7", "3900" };
    QTest::addRow("stored empty texts win over the defaults")
        << QVariantMap { { "TransaqLogin", "" }, { "TransaqPassword", "" }, { "TransaqPort", "" },
               { "TransaqDefaultLogin", "inst" } }
        << "" << true << true << 1 << QStringList { "", "", "", "" };
    QTest::addRow("precision 9") << QVariantMap { { "Precision", 9 } } << "" << true << true << 6
                                 << QStringList { "QWRX583047", "Kq7mTzRd", "", "3900" };
    QTest::addRow("precision -2") << QVariantMap { { "Precision", -2 } } << "" << true << true << 0
                                  << QStringList { "QWRX583047", "Kq7mTzRd", "", "3900" };
}

void TestSettingsDialog::shownFromTheStore()
{
    QFETCH(QVariantMap, keys);
    QFETCH(QString, path);
    QFETCH(bool, deals);
    QFETCH(bool, calculation);
    QFETCH(int, precision);
    QFETCH(QStringList, transaq);

    store(keys);
    SettingsDialog dialog;
    QCOMPARE(text(&dialog, "lineEditQuikPath"), path);
    QCOMPARE(child<QCheckBox>(&dialog, "chkStartDeals")->isChecked(), deals);
    QCOMPARE(child<QCheckBox>(&dialog, "chkStartCalculation")->isChecked(), calculation);
    QCOMPARE(child<QSpinBox>(&dialog, "spinPrecision")->value(), precision);
    const QStringList shown { text(&dialog, "lineEdit_login"), text(&dialog, "lineEdit_password"),
        text(&dialog, "lineEdit_ip"), text(&dialog, "lineEdit_port") };
    QCOMPARE(shown, transaq);
}

// Save untouched writes back what was shown, the password protected.
void TestSettingsDialog::saveKeepsWhatItShows_data()
{
    shownFromTheStore_data();
}

void TestSettingsDialog::saveKeepsWhatItShows()
{
    QFETCH(QVariantMap, keys);
    QFETCH(bool, deals);
    QFETCH(bool, calculation);
    QFETCH(int, precision);
    QFETCH(QStringList, transaq);

    store(keys);
    const QString storedPath = keys.value(QStringLiteral("QuikPath")).toString();
    SettingsDialog dialog;
    dialog.show();
    setDisplayPrecision(5);
    save(&dialog);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(displayPrecision(), precision);

    AppSettings settings;
    QCOMPARE(settings.value(QStringLiteral("QuikPath")).toString(), storedPath);
    QCOMPARE(settings.value(QStringLiteral("Precision")).toInt(), precision);
    QCOMPARE(settings.value(QStringLiteral("AutoDeals")).toBool(), deals);
    QCOMPARE(settings.value(QStringLiteral("AutoCalculation")).toBool(), calculation);
    QCOMPARE(settings.value(QStringLiteral("TransaqLogin")).toString(), transaq.at(0));
    QCOMPARE(SecretStore::readSecret(settings, QStringLiteral("TransaqPassword")), transaq.at(1));
    QCOMPARE(settings.value(QStringLiteral("TransaqIp")).toString(), transaq.at(2));
    QCOMPARE(settings.value(QStringLiteral("TransaqPort")).toString(), transaq.at(3));
    if (!transaq.at(1).isEmpty())
        QVERIFY(!storeBytes().contains(transaq.at(1).toUtf8()));
}

void TestSettingsDialog::editedBoxesAreStored()
{
    SettingsDialog dialog;
    dialog.show();
    child<QLineEdit>(&dialog, "lineEditQuikPath")->setText(QStringLiteral("D:/Terminals/QUIK/"));
    child<QCheckBox>(&dialog, "chkStartDeals")->setChecked(false);
    child<QSpinBox>(&dialog, "spinPrecision")->setValue(3);
    child<QLineEdit>(&dialog, "lineEdit_password")->setText(QStringLiteral("n3w-pass"));
    child<QLineEdit>(&dialog, "lineEdit_port")->setText(QStringLiteral("3901"));
    save(&dialog);

    AppSettings settings;
    QCOMPARE(settings.value(QStringLiteral("QuikPath")).toString(), QStringLiteral("D:\\Terminals\\QUIK\\"));
    QCOMPARE(settings.value(QStringLiteral("AutoDeals")).toBool(), false);
    QCOMPARE(settings.value(QStringLiteral("Precision")).toInt(), 3);
    QCOMPARE(displayPrecision(), 3);
    QCOMPARE(SecretStore::readSecret(settings, QStringLiteral("TransaqPassword")), QStringLiteral("n3w-pass"));
    QCOMPARE(settings.value(QStringLiteral("TransaqPort")).toString(), QStringLiteral("3901"));
    QVERIFY(!storeBytes().contains("n3w-pass"));
}

// A store that cannot be written (even for root): Save does nothing and
// the dialog stays open.
void TestSettingsDialog::anUnwritableStoreWritesNothing_data()
{
    QTest::addColumn<bool>("fileIsAFolder");

    QTest::addRow("settings.ini is a folder") << true;
    QTest::addRow("its folder is a file") << false;
}

void TestSettingsDialog::anUnwritableStoreWritesNothing()
{
    QFETCH(bool, fileIsAFolder);

    const QString file = AppSettings().fileName();
    const QString folder = QFileInfo(file).absolutePath();
    QDir(folder).removeRecursively();
    if (fileIsAFolder) {
        QVERIFY(QDir().mkpath(file));
    } else {
        QVERIFY(QDir().mkpath(QFileInfo(folder).absolutePath()));
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    QFile::remove(SecretStore::keyFilePath());

    {
        SettingsDialog dialog;
        dialog.show();
        setDisplayPrecision(5);
        child<QSpinBox>(&dialog, "spinPrecision")->setValue(2);
        save(&dialog);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(displayPrecision(), 5);
    }
    if (fileIsAFolder) {
        QVERIFY(QFileInfo(file).isDir());
        QVERIFY(QDir(file).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
        QVERIFY(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::Files | QDir::Hidden).isEmpty());
    } else {
        QVERIFY(QFileInfo(folder).isFile());
        QCOMPARE(QFileInfo(folder).size(), qint64(0));
    }
    QVERIFY(!QFile::exists(SecretStore::keyFilePath()));
    if (!fileIsAFolder)
        QFile::remove(folder);
}

void TestSettingsDialog::browse_data()
{
    QTest::addColumn<bool>("choose");

    QTest::addRow("a folder chosen") << true;
    QTest::addRow("cancelled") << false;
}

void TestSettingsDialog::browse()
{
    QFETCH(bool, choose);

    store({ { "QuikPath", "C:\\QUIK\\" } });
    QTemporaryDir folder;
    SettingsDialog dialog;
    dialog.show();
    QString caption;
    ModalDriver::answerFolderDialog(choose ? folder.path() : QString(), &caption);
    QTest::mouseClick(child<QPushButton>(&dialog, "btnQuikPathBrowse"), Qt::LeftButton);
    QCOMPARE(caption, QStringLiteral("Quik Directory"));
    QCOMPARE(text(&dialog, "lineEditQuikPath"), choose ? folder.path() : QStringLiteral("C:/QUIK/"));
}

QTEST_MAIN(TestSettingsDialog)
#include "tst_settingsdialog.moc"
