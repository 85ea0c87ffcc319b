// Secrets of the settings store: encryption, the key file and the settings helpers.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

#include <sys/stat.h>

#include "secretstore.h"

namespace {

// Collects the warnings emitted while it lives.
class WarningCapture
{
public:
    WarningCapture()
    {
        current = this;
        previous = qInstallMessageHandler(&WarningCapture::handler);
    }
    ~WarningCapture()
    {
        qInstallMessageHandler(previous);
        current = nullptr;
    }

    QStringList warnings() const
    {
        QMutexLocker lock(&mutex);
        return list;
    }

    // True when no warning contains any of `texts`.
    bool noneContains(const QStringList& texts) const
    {
        for (const QString& w : warnings())
            for (const QString& t : texts)
                if (!t.isEmpty() && w.contains(t))
                    return false;
        return true;
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type != QtWarningMsg || !current)
            return;
        QMutexLocker lock(&current->mutex);
        current->list << text;
    }

    static WarningCapture* current;
    QtMessageHandler previous = nullptr;
    mutable QMutex mutex;
    QStringList list;
};

WarningCapture* WarningCapture::current = nullptr;

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes, mode_t mode)
{
    QFile::remove(path);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return false;
    f.close();
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

mode_t modeOf(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

QByteArray body(const QString& stored)
{
    return QByteArray::fromBase64(stored.mid(3).toLatin1());
}

QString withBody(const QByteArray& blob)
{
    return QStringLiteral("v1:") + QString::fromLatin1(blob.toBase64());
}

QByteArray randomKey(char seed)
{
    QByteArray key(32, seed);
    for (int i = 0; i < key.size(); ++i)
        key[i] = static_cast<char>(seed * 31 + i * 7);
    return key;
}

} // namespace

class SecretStoreTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dataHome;
    QTemporaryDir scratch;
    QByteArray savedIscPassword;
    bool hadIscPassword = false;

    QString keyFolder() const { return dataHome->path() + QStringLiteral("/Orvane/VelmoraTrade"); }
    QString keyFile() const { return keyFolder() + QStringLiteral("/secret.key"); }

private slots:
    void initTestCase()
    {
        // A folder of our own under the data home, so a run outside the sandbox
        // never touches a real key.
        const QString base = qEnvironmentVariableIsEmpty("XDG_DATA_HOME") ? QDir::tempPath()
                                                                          : qEnvironmentVariable("XDG_DATA_HOME");
        QVERIFY(QDir().mkpath(base));
        dataHome.reset(new QTemporaryDir(base + QStringLiteral("/secretstore-XXXXXX")));
        QVERIFY(dataHome->isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome->path()));
        QVERIFY(scratch.isValid());
        hadIscPassword = qEnvironmentVariableIsSet("ISC_PASSWORD");
        savedIscPassword = qgetenv("ISC_PASSWORD");
    }

    void init()
    {
        SecretStore::setKeyFilePath(QString());
        QDir(dataHome->path() + QStringLiteral("/Orvane")).removeRecursively();
        QCOMPARE(SecretStore::keyFilePath(), keyFile());
    }

    void cleanup()
    {
        SecretStore::setKeyFilePath(QString());
        if (hadIscPassword)
            qputenv("ISC_PASSWORD", savedIscPassword);
        else
            qunsetenv("ISC_PASSWORD");
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("clear");
        QTest::newRow("ascii") << QStringLiteral("hunter2");
        QTest::newRow("one char") << QStringLiteral("x");
        QTest::newRow("cyrillic") << QStringLiteral("пароль-Ёж №1");
        QTest::newRow("astral and accents") << QString::fromUtf8("caf\xc3\xa9 \xf0\x9f\x94\x91 \xe4\xb8\xad");
        QTest::newRow("ini specials") << QStringLiteral("a=b;c:\"d\"\\e, f\n\tg#h");
        QTest::newRow("long") << QString(100000, QChar(0x0416)) + QStringLiteral("end");
    }

    void roundTrip()
    {
        QFETCH(QString, clear);
        WarningCapture capture;
        const QString stored = SecretStore::protect(clear);
        QVERIFY(stored.startsWith(QLatin1String("v1:")));
        QVERIFY(stored.mid(3) != clear);
        // Short texts may turn up in random base64 by chance.
        if (clear.size() >= 6)
            QVERIFY(!stored.contains(clear));
        // Safe for an INI file: plain ASCII, no line breaks.
        for (const QChar c : stored)
            QVERIFY(c.unicode() > 0x20 && c.unicode() < 0x7f);
        // nonce + UTF-8 ciphertext + tag
        QCOMPARE(body(stored).size(), 12 + clear.toUtf8().size() + 16);
        QCOMPARE(SecretStore::unprotect(stored), clear);
        QVERIFY(capture.warnings().isEmpty());
    }

    void emptyText()
    {
        WarningCapture capture;
        QCOMPARE(SecretStore::protect(QString()), QString());
        QCOMPARE(SecretStore::protect(QStringLiteral("")), QString());
        QCOMPARE(SecretStore::unprotect(QString()), QString());
        QVERIFY(capture.warnings().isEmpty());
    }

    void randomNonce()
    {
        const QString clear = QStringLiteral("same text");
        const QString a = SecretStore::protect(clear);
        const QString b = SecretStore::protect(clear);
        QVERIFY(!a.isEmpty());
        QVERIFY(a != b);
        QVERIFY(body(a).left(12) != body(b).left(12));
        QCOMPARE(SecretStore::unprotect(a), clear);
        QCOMPARE(SecretStore::unprotect(b), clear);
    }

    void tampered_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("nonce") << QStringLiteral("nonce");
        QTest::newRow("ciphertext") << QStringLiteral("cipher");
        QTest::newRow("tag") << QStringLiteral("tag");
        QTest::newRow("truncated") << QStringLiteral("truncate");
        QTest::newRow("extended") << QStringLiteral("extend");
        QTest::newRow("tag only") << QStringLiteral("tagonly");
    }

    void tampered()
    {
        QFETCH(QString, change);
        const QString clear = QStringLiteral("top secret value");
        const QString stored = SecretStore::protect(clear);
        QByteArray blob = body(stored);
        QCOMPARE(blob.size(), 12 + clear.size() + 16);
        if (change == QLatin1String("nonce"))
            blob[0] = static_cast<char>(blob[0] ^ 0x01);
        else if (change == QLatin1String("cipher"))
            blob[12 + 5] = static_cast<char>(blob[12 + 5] ^ 0x80);
        else if (change == QLatin1String("tag"))
            blob[blob.size() - 1] = static_cast<char>(blob[blob.size() - 1] ^ 0x01);
        else if (change == QLatin1String("truncate"))
            blob.chop(1);
        else if (change == QLatin1String("extend"))
            blob.append('\0');
        else
            blob = blob.left(12) + blob.right(16);
        const QString bad = withBody(blob);
        QVERIFY(bad != stored);

        WarningCapture capture;
        QCOMPARE(SecretStore::unprotect(bad), QString());
        QVERIFY(!capture.warnings().isEmpty());
        QVERIFY(capture.noneContains({clear, bad, bad.mid(3, 16)}));
        // The original still reads.
        QCOMPARE(SecretStore::unprotect(stored), clear);
    }

    void garbage_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("keyExists");
        const QString valid = QStringLiteral("VALID");
        QTest::newRow("clear text") << QStringLiteral("plainpassword") << true;
        QTest::newRow("prefix only") << QStringLiteral("v1:") << true;
        QTest::newRow("not base64") << QStringLiteral("v1:@@@@####!!!!") << true;
        QTest::newRow("too short") << withBody(QByteArray(27, 'a')) << true;
        QTest::newRow("random bytes") << withBody(QByteArray(60, '\x5a')) << true;
        QTest::newRow("other version") << valid + QStringLiteral("v2") << true;
        QTest::newRow("upper-case prefix") << valid + QStringLiteral("V1") << true;
        QTest::newRow("leading blank") << valid + QStringLiteral(" ") << true;
        QTest::newRow("trailing junk") << valid + QStringLiteral("!") << true;
        QTest::newRow("non-latin tail") << valid + QStringLiteral("ж") << true;
        QTest::newRow("plain base64") << QString::fromLatin1(QByteArray("plainpassword").toBase64()) << true;
        QTest::newRow("no key file") << valid << false;
    }

    void garbage()
    {
        QFETCH(QString, stored);
        QFETCH(bool, keyExists);
        const QString clear = QStringLiteral("garbage-check-secret");
        const QString valid = SecretStore::protect(clear);
        QVERIFY(!valid.isEmpty());
        if (stored == QLatin1String("VALID"))
            stored = valid;
        else if (stored.startsWith(QLatin1String("VALID"))) {
            const QString how = stored.mid(5);
            if (how == QLatin1String("v2") || how == QLatin1String("V1"))
                stored = how + valid.mid(2);
            else if (how == QLatin1String(" "))
                stored = how + valid;
            else
                stored = valid + how;
        }
        if (!keyExists)
            QVERIFY(QFile::remove(keyFile()));

        WarningCapture capture;
        QCOMPARE(SecretStore::unprotect(stored), QString());
        QVERIFY(!capture.warnings().isEmpty());
        QVERIFY(capture.noneContains({clear, stored}));
        // Reading never creates a key.
        QCOMPARE(QFileInfo::exists(keyFile()), keyExists);
    }

    void wrongKey()
    {
        const QString clear = QStringLiteral("wrong key check");
        const QString stored = SecretStore::protect(clear);
        const QByteArray original = readFile(keyFile());
        QCOMPARE(original.size(), 32);

        QVERIFY(writeFile(keyFile(), randomKey('k'), 0600));
        {
            WarningCapture capture;
            QCOMPARE(SecretStore::unprotect(stored), QString());
            QVERIFY(!capture.warnings().isEmpty());
            QVERIFY(capture.noneContains({clear, stored}));
        }
        // A value protected under the new key reads under it.
        const QString other = SecretStore::protect(clear);
        QCOMPARE(SecretStore::unprotect(other), clear);
        QCOMPARE(readFile(keyFile()), randomKey('k'));

        // The original key brings the first value back and refuses the second.
        QVERIFY(writeFile(keyFile(), original, 0600));
        QCOMPARE(SecretStore::unprotect(stored), clear);
        QCOMPARE(SecretStore::unprotect(other), QString());

        // A lost key file: a new key is made, old values stay unreadable.
        QVERIFY(QFile::remove(keyFile()));
        const QString fresh = SecretStore::protect(clear);
        QVERIFY(!fresh.isEmpty());
        QVERIFY(readFile(keyFile()) != original);
        QCOMPARE(SecretStore::unprotect(fresh), clear);
        QCOMPARE(SecretStore::unprotect(stored), QString());
    }

    void keyFileCreated()
    {
        QVERIFY(!QFileInfo::exists(keyFile()));
        const QString stored = SecretStore::protect(QStringLiteral("first"));
        QVERIFY(!stored.isEmpty());
        QVERIFY(QFileInfo(keyFile()).isFile());
        QCOMPARE(modeOf(keyFile()), mode_t(0600));
        QCOMPARE(modeOf(keyFolder()) & 077, mode_t(0));
        QCOMPARE(modeOf(dataHome->path() + QStringLiteral("/Orvane")) & 077, mode_t(0));
        const QByteArray key = readFile(keyFile());
        QCOMPARE(key.size(), 32);
        QVERIFY(key != QByteArray(32, '\0'));

        // Kept, not replaced, by later use.
        QVERIFY(!SecretStore::protect(QStringLiteral("second")).isEmpty());
        QCOMPARE(readFile(keyFile()), key);
        QCOMPARE(SecretStore::unprotect(stored), QStringLiteral("first"));
        // Nothing else is left in the folder.
        QCOMPARE(QDir(keyFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("secret.key")});
    }

    void defaultPath_data()
    {
        QTest::addColumn<QByteArray>("xdg");
        QTest::addColumn<bool>("useXdg");
        QTest::newRow("absolute") << QByteArray("/some/where/data") << true;
        QTest::newRow("unset") << QByteArray() << false;
        QTest::newRow("relative") << QByteArray("relative/data") << false;
    }

    void defaultPath()
    {
        QFETCH(QByteArray, xdg);
        QFETCH(bool, useXdg);
        const QByteArray savedXdg = qgetenv("XDG_DATA_HOME");
        const QByteArray savedHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(scratch.path()));
        if (xdg.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", xdg);
        const QString path = SecretStore::defaultKeyFilePath();
        qputenv("XDG_DATA_HOME", savedXdg);
        qputenv("HOME", savedHome);
        const QString base = useXdg ? QString::fromLatin1(xdg) : scratch.path() + QStringLiteral("/.local/share");
        QCOMPARE(path, base + QStringLiteral("/Orvane/VelmoraTrade/secret.key"));
    }

    void overriddenPath()
    {
        const QString path = scratch.path() + QStringLiteral("/override/inner/my.key");
        SecretStore::setKeyFilePath(path);
        QCOMPARE(SecretStore::keyFilePath(), path);
        const QString stored = SecretStore::protect(QStringLiteral("elsewhere"));
        QVERIFY(!stored.isEmpty());
        QCOMPARE(modeOf(path), mode_t(0600));
        QCOMPARE(modeOf(scratch.path() + QStringLiteral("/override/inner")), mode_t(0700));
        QCOMPARE(modeOf(scratch.path() + QStringLiteral("/override")), mode_t(0700));
        QVERIFY(!QFileInfo::exists(keyFile()));

        SecretStore::setKeyFilePath(QString());
        QCOMPARE(SecretStore::keyFilePath(), keyFile());
        QCOMPARE(SecretStore::unprotect(stored), QString());
        SecretStore::setKeyFilePath(path);
        QCOMPARE(SecretStore::unprotect(stored), QStringLiteral("elsewhere"));
    }

    void refusedKeyFile_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("size");
        QTest::newRow("group readable") << 0640 << 32;
        QTest::newRow("others readable") << 0604 << 32;
        QTest::newRow("group writable") << 0620 << 32;
        QTest::newRow("world readable") << 0644 << 32;
        QTest::newRow("short") << 0600 << 31;
        QTest::newRow("long") << 0600 << 33;
        QTest::newRow("empty") << 0600 << 0;
    }

    void refusedKeyFile()
    {
        QFETCH(int, mode);
        QFETCH(int, size);
        const QString clear = QStringLiteral("refused key check");
        const QString stored = SecretStore::protect(clear);
        QVERIFY(!stored.isEmpty());
        QByteArray key = readFile(keyFile());
        // The right key with the wrong mode, or a key of the wrong size.
        key = size <= 32 ? key.left(size) : key + QByteArray(size - 32, 'x');
        QVERIFY(writeFile(keyFile(), key, static_cast<mode_t>(mode)));

        WarningCapture capture;
        QCOMPARE(SecretStore::protect(clear), QString());
        QCOMPARE(SecretStore::unprotect(stored), QString());
        QVERIFY(capture.warnings().size() >= 2);
        QVERIFY(capture.noneContains({clear, stored}));
        // The refused file is left as it was.
        QCOMPARE(readFile(keyFile()), key);
        QCOMPARE(modeOf(keyFile()), static_cast<mode_t>(mode));
    }

    void keyFolderInTheWay()
    {
        QVERIFY(QDir().mkpath(keyFile()));
        WarningCapture capture;
        QCOMPARE(SecretStore::protect(QStringLiteral("x")), QString());
        QVERIFY(!capture.warnings().isEmpty());
    }

    void concurrentFirstUse()
    {
        // Every writer racing to create the key must end up with the same key.
        const int threads = 8;
        for (int round = 0; round < 10; ++round) {
            QVERIFY(!QFile::exists(keyFile()) || QFile::remove(keyFile()));
            std::atomic<bool> go{false};
            std::vector<QString> results(threads);
            std::vector<std::unique_ptr<QThread>> workers;
            for (int i = 0; i < threads; ++i) {
                workers.emplace_back(QThread::create([&, i] {
                    while (!go.load())
                        QThread::yieldCurrentThread();
                    results[i] = SecretStore::protect(QStringLiteral("racer %1").arg(i));
                }));
                workers.back()->start();
            }
            go = true;
            for (auto& w : workers)
                QVERIFY(w->wait(60000));
            for (int i = 0; i < threads; ++i)
                QCOMPARE(SecretStore::unprotect(results[i]), QStringLiteral("racer %1").arg(i));
            QCOMPARE(QDir(keyFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList{QStringLiteral("secret.key")});
        }
    }

    void settingsRoundTrip()
    {
        const QString ini = scratch.path() + QStringLiteral("/settings.ini");
        QFile::remove(ini);
        const QString clear = QStringLiteral("Transaq-pass-42");
        {
            QSettings settings(ini, QSettings::IniFormat);
            QVERIFY(SecretStore::writeSecret(settings, QStringLiteral("TransaqPassword"), clear));
            const QString raw = settings.value(QStringLiteral("TransaqPassword")).toString();
            QVERIFY(raw.startsWith(QLatin1String("v1:")));
            QCOMPARE(SecretStore::unprotect(raw), clear);
        }
        QVERIFY(!readFile(ini).contains(clear.toUtf8()));
        QVERIFY(!readFile(ini).contains(QByteArray("Transaq-pass-42").toBase64()));

        WarningCapture capture;
        QSettings settings(ini, QSettings::IniFormat);
        QCOMPARE(SecretStore::readSecret(settings, QStringLiteral("TransaqPassword")), clear);
        // Keys are case-sensitive; a missing key reads as empty without a warning.
        QCOMPARE(SecretStore::readSecret(settings, QStringLiteral("transaqpassword")), QString());
        QCOMPARE(SecretStore::readSecret(settings, QStringLiteral("Missing")), QString());
        QVERIFY(capture.warnings().isEmpty());

        // Replacing and clearing.
        QVERIFY(SecretStore::writeSecret(settings, QStringLiteral("TransaqPassword"), QStringLiteral("новый")));
        QCOMPARE(SecretStore::readSecret(settings, QStringLiteral("TransaqPassword")), QStringLiteral("новый"));
        QVERIFY(SecretStore::writeSecret(settings, QStringLiteral("TransaqPassword"), QString()));
        settings.sync();
        QSettings reread(ini, QSettings::IniFormat);
        QVERIFY(reread.contains(QStringLiteral("TransaqPassword")));
        QCOMPARE(reread.value(QStringLiteral("TransaqPassword")).toString(), QString());
        QCOMPARE(SecretStore::readSecret(reread, QStringLiteral("TransaqPassword")), QString());
        QVERIFY(capture.warnings().isEmpty());
    }

    void settingsUnreadable()
    {
        const QString ini = scratch.path() + QStringLiteral("/unreadable.ini");
        QFile::remove(ini);
        QSettings settings(ini, QSettings::IniFormat);
        QVERIFY(SecretStore::writeSecret(settings, QStringLiteral("TransaqPassword"), QStringLiteral("keep-me")));
        const QString before = settings.value(QStringLiteral("TransaqPassword")).toString();

        // A value left in clear text by hand is not taken as the password.
        settings.setValue(QStringLiteral("Other"), QStringLiteral("clear-by-hand"));
        {
            WarningCapture capture;
            QCOMPARE(SecretStore::readSecret(settings, QStringLiteral("Other")), QString());
            QCOMPARE(capture.warnings().size(), 1);
            QVERIFY(capture.warnings().first().contains(QLatin1String("Other")));
            QVERIFY(capture.noneContains({QStringLiteral("clear-by-hand")}));
        }

        // With a refused key the stored value stays as it was and nothing leaks in clear.
        QVERIFY(::chmod(QFile::encodeName(keyFile()).constData(), 0644) == 0);
        WarningCapture capture;
        QVERIFY(!SecretStore::writeSecret(settings, QStringLiteral("TransaqPassword"), QStringLiteral("new-one")));
        QCOMPARE(settings.value(QStringLiteral("TransaqPassword")).toString(), before);
        QCOMPARE(SecretStore::readSecret(settings, QStringLiteral("TransaqPassword")), QString());
        settings.sync();
        QVERIFY(!readFile(ini).contains("new-one"));
        QVERIFY(capture.noneContains({QStringLiteral("new-one"), QStringLiteral("keep-me"), before}));

        QVERIFY(::chmod(QFile::encodeName(keyFile()).constData(), 0600) == 0);
        QCOMPARE(SecretStore::readSecret(settings, QStringLiteral("TransaqPassword")), QStringLiteral("keep-me"));
    }

    void databasePassword_data()
    {
        QTest::addColumn<bool>("envSet");
        QTest::addColumn<QString>("env");
        QTest::addColumn<QString>("ini");
        QTest::addColumn<bool>("iniProtected");
        QTest::addColumn<QString>("expected");
        QTest::newRow("env over ini") << true << "from-env" << "from-ini" << true << "from-env";
        QTest::newRow("env alone") << true << "from-env" << "" << true << "from-env";
        QTest::newRow("ini alone") << false << "" << "from-ini" << true << "from-ini";
        QTest::newRow("empty env falls to ini") << true << "" << "from-ini" << true << "from-ini";
        QTest::newRow("nothing") << false << "" << "" << true << "";
        QTest::newRow("clear ini refused") << false << "" << "masterkey" << false << "";
        QTest::newRow("env over clear ini") << true << "пароль" << "masterkey" << false << "пароль";
    }

    void databasePassword()
    {
        QFETCH(bool, envSet);
        QFETCH(QString, env);
        QFETCH(QString, ini);
        QFETCH(bool, iniProtected);
        QFETCH(QString, expected);

        const QString path = scratch.path() + QStringLiteral("/db.ini");
        QFile::remove(path);
        QSettings settings(path, QSettings::IniFormat);
        if (!ini.isEmpty()) {
            if (iniProtected)
                QVERIFY(SecretStore::writeSecret(settings, QStringLiteral("DatabasePassword"), ini));
            else
                settings.setValue(QStringLiteral("DatabasePassword"), ini);
        }
        if (envSet)
            qputenv("ISC_PASSWORD", env.toUtf8());
        else
            qunsetenv("ISC_PASSWORD");

        WarningCapture capture;
        QCOMPARE(SecretStore::databasePassword(settings), expected);
        QVERIFY(capture.noneContains({env, ini}));
    }
};

QTEST_GUILESS_MAIN(SecretStoreTest)

#include "tst_secretstore.moc"
