#include "secretstore.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QThread>
#include <QtGlobal>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

const char kPrefix[] = "v1:";
constexpr int kPrefixSize = sizeof(kPrefix) - 1;
constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

// Key bytes, wiped when they go out of scope.
struct Key
{
    unsigned char bytes[kKeySize];
    Key() { std::memset(bytes, 0, sizeof bytes); }
    ~Key() { OPENSSL_cleanse(bytes, sizeof bytes); }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
};

struct CipherContextDeleter
{
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

QMutex& overrideMutex()
{
    static QMutex mutex;
    return mutex;
}

QString& overridePath()
{
    static QString path;
    return path;
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

void closeFd(int fd)
{
    while (::close(fd) != 0 && errno == EINTR) {
    }
}

bool writeFully(int fd, const unsigned char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Creates every missing folder of `folder` with owner-only access.
bool makePrivateFolder(const QString& folder)
{
    const QByteArray path = QFile::encodeName(QDir::cleanPath(folder));
    for (int i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path.at(i) != '/')
            continue;
        const QByteArray part = path.left(i);
        struct stat st;
        if (::stat(part.constData(), &st) == 0)
            continue;
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST) {
            qWarning("SecretStore: cannot create the key folder %s: %s",
                     qUtf8Printable(QFile::decodeName(part)), qUtf8Printable(errnoText(errno)));
            return false;
        }
    }
    struct stat st;
    if (::stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        qWarning("SecretStore: the key folder %s is not a folder", qUtf8Printable(folder));
        return false;
    }
    return true;
}

enum class KeyFile { Ok, Missing, Unusable };

// Reads the key; refuses anything but a private 32-byte regular file of ours.
KeyFile readKeyFile(const QString& path, Key& key)
{
    const QByteArray native = QFile::encodeName(path);
    int fd;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == ENOENT)
            return KeyFile::Missing;
        qWarning("SecretStore: cannot open the key file %s: %s", qUtf8Printable(path),
                 qUtf8Printable(errnoText(errno)));
        return KeyFile::Unusable;
    }

    KeyFile result = KeyFile::Unusable;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        qWarning("SecretStore: cannot inspect the key file %s: %s", qUtf8Printable(path),
                 qUtf8Printable(errnoText(errno)));
    } else if (!S_ISREG(st.st_mode)) {
        qWarning("SecretStore: the key file %s is not a regular file; refused", qUtf8Printable(path));
    } else if (st.st_uid != ::geteuid()) {
        qWarning("SecretStore: the key file %s belongs to another user; refused", qUtf8Printable(path));
    } else if ((st.st_mode & 077) != 0) {
        qWarning("SecretStore: the key file %s is accessible by group or others (mode %o); refused",
                 qUtf8Printable(path), static_cast<unsigned>(st.st_mode & 0777));
    } else if (st.st_size != kKeySize) {
        qWarning("SecretStore: the key file %s has %lld bytes instead of %d; refused",
                 qUtf8Printable(path), static_cast<long long>(st.st_size), kKeySize);
    } else {
        size_t got = 0;
        while (got < sizeof key.bytes) {
            const ssize_t n = ::read(fd, key.bytes + got, sizeof key.bytes - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        if (got == sizeof key.bytes)
            result = KeyFile::Ok;
        else
            qWarning("SecretStore: cannot read the key file %s", qUtf8Printable(path));
    }
    closeFd(fd);
    return result;
}

// Waits a little for a key file that another process is still writing.
void waitForKeyFile(const QByteArray& native)
{
    for (int i = 0; i < 100; ++i) {
        struct stat st;
        if (::stat(native.constData(), &st) != 0 || st.st_size >= kKeySize)
            return;
        QThread::msleep(10);
    }
}

// Writes a new random key to `path` unless a key file already exists there.
// The key goes to a private temporary file that is then linked into place, so
// a concurrent reader sees either no file or the whole key; the loser of a
// race keeps the winner's key. Returns false only when nothing usable exists.
bool createKeyFile(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash > 0 ? path.left(slash) : QStringLiteral(".");
    if (!makePrivateFolder(folder))
        return false;

    Key key;
    if (RAND_bytes(key.bytes, kKeySize) != 1) {
        qWarning("SecretStore: the random generator failed; no key created");
        return false;
    }

    const QByteArray native = QFile::encodeName(path);
    QByteArray temp = QFile::encodeName(folder) + "/.secret.key.XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd >= 0) {
        const bool written = ::fchmod(fd, 0600) == 0 && writeFully(fd, key.bytes, kKeySize) && ::fsync(fd) == 0;
        int error = written ? 0 : errno;
        closeFd(fd);
        if (written && ::link(temp.constData(), native.constData()) != 0)
            error = errno;
        ::unlink(temp.constData());
        if (written && (error == 0 || error == EEXIST))
            return true;
        if (!written || (error != EPERM && error != EOPNOTSUPP && error != EXDEV)) {
            qWarning("SecretStore: cannot create the key file %s: %s", qUtf8Printable(path),
                     qUtf8Printable(errnoText(error)));
            return false;
        }
        // The file system has no hard links: create the key file in place below.
    }

    int direct;
    do {
        direct = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    } while (direct < 0 && errno == EINTR);
    if (direct < 0) {
        if (errno == EEXIST) {
            waitForKeyFile(native);
            return true;
        }
        qWarning("SecretStore: cannot create the key file %s: %s", qUtf8Printable(path),
                 qUtf8Printable(errnoText(errno)));
        return false;
    }
    const bool ok = ::fchmod(direct, 0600) == 0 && writeFully(direct, key.bytes, kKeySize) && ::fsync(direct) == 0;
    const int error = errno;
    closeFd(direct);
    if (!ok) {
        ::unlink(native.constData());
        qWarning("SecretStore: cannot write the key file %s: %s", qUtf8Printable(path),
                 qUtf8Printable(errnoText(error)));
    }
    return ok;
}

// Loads the key; with `create`, a missing key file is created first.
bool loadKey(Key& key, bool create)
{
    const QString path = SecretStore::keyFilePath();
    switch (readKeyFile(path, key)) {
    case KeyFile::Ok:
        return true;
    case KeyFile::Unusable:
        return false;
    case KeyFile::Missing:
        break;
    }
    if (!create) {
        qWarning("SecretStore: there is no key file %s", qUtf8Printable(path));
        return false;
    }
    if (!createKeyFile(path))
        return false;
    return readKeyFile(path, key) == KeyFile::Ok;
}

QByteArray associatedData()
{
    return QByteArray(kPrefix, kPrefixSize - 1);
}

// `what` names the value in warnings; the value itself is never logged.
QString decrypt(const QString& stored, const QString& what)
{
    if (stored.isEmpty())
        return QString();
    if (!stored.startsWith(QLatin1String(kPrefix))) {
        qWarning("SecretStore: %s is not in a protected form; it reads as empty", qUtf8Printable(what));
        return QString();
    }
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(kPrefixSize).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray& blob = decoded.decoded;
    if (!decoded || blob.size() < kNonceSize + kTagSize) {
        qWarning("SecretStore: %s is damaged; it reads as empty", qUtf8Printable(what));
        return QString();
    }

    Key key;
    if (!loadKey(key, false)) {
        qWarning("SecretStore: no usable key to read %s; it reads as empty", qUtf8Printable(what));
        return QString();
    }

    const auto* nonce = reinterpret_cast<const unsigned char*>(blob.constData());
    const auto* cipher = nonce + kNonceSize;
    const int cipherSize = blob.size() - kNonceSize - kTagSize;
    QByteArray tag = blob.right(kTagSize);
    const QByteArray aad = associatedData();
    QByteArray plain(cipherSize, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(plain.data());

    CipherContext ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    int total = 0;
    const bool ok = ctx
        && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1
        && EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.bytes, nonce) == 1
        && EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(aad.constData()),
                             aad.size()) == 1
        && EVP_DecryptUpdate(ctx.get(), out, &len, cipher, cipherSize) == 1
        && (total = len, true)
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1
        && EVP_DecryptFinal_ex(ctx.get(), out + total, &len) == 1;
    if (!ok) {
        OPENSSL_cleanse(plain.data(), static_cast<size_t>(plain.size()));
        qWarning("SecretStore: %s does not decrypt (another key or altered); it reads as empty",
                 qUtf8Printable(what));
        return QString();
    }
    const QString text = QString::fromUtf8(plain.constData(), total + len);
    OPENSSL_cleanse(plain.data(), static_cast<size_t>(plain.size()));
    return text;
}

} // namespace

QString SecretStore::protect(const QString& clearText)
{
    if (clearText.isEmpty())
        return QString();

    Key key;
    if (!loadKey(key, true)) {
        qWarning("SecretStore: no usable key; the value is not protected");
        return QString();
    }

    QByteArray plain = clearText.toUtf8();
    QByteArray blob(kNonceSize + plain.size() + kTagSize, Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(blob.data());
    auto* out = nonce + kNonceSize;
    const QByteArray aad = associatedData();

    CipherContext ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    int total = 0;
    const bool ok = ctx
        && RAND_bytes(nonce, kNonceSize) == 1
        && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1
        && EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.bytes, nonce) == 1
        && EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(aad.constData()),
                             aad.size()) == 1
        && EVP_EncryptUpdate(ctx.get(), out, &len, reinterpret_cast<const unsigned char*>(plain.constData()),
                             plain.size()) == 1
        && (total = len, true)
        && EVP_EncryptFinal_ex(ctx.get(), out + total, &len) == 1
        && (total += len, total == plain.size())
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, out + total) == 1;
    OPENSSL_cleanse(plain.data(), static_cast<size_t>(plain.size()));
    if (!ok) {
        qWarning("SecretStore: encryption failed; the value is not protected");
        return QString();
    }
    return QLatin1String(kPrefix) + QString::fromLatin1(blob.toBase64());
}

QString SecretStore::unprotect(const QString& stored)
{
    return decrypt(stored, QStringLiteral("a stored secret"));
}

QString SecretStore::readSecret(QSettings& settings, const QString& key)
{
    const QString stored = settings.value(key).toString();
    return decrypt(stored, QStringLiteral("the setting \"%1\"").arg(key));
}

bool SecretStore::writeSecret(QSettings& settings, const QString& key, const QString& clearText)
{
    const QString stored = protect(clearText);
    if (stored.isEmpty() && !clearText.isEmpty()) {
        qWarning("SecretStore: the setting \"%s\" is left unchanged", qUtf8Printable(key));
        return false;
    }
    settings.setValue(key, stored);
    return true;
}

QString SecretStore::databasePassword(QSettings& settings)
{
    if (!qEnvironmentVariableIsEmpty("ISC_PASSWORD"))
        return qEnvironmentVariable("ISC_PASSWORD");
    return readSecret(settings, QStringLiteral("DatabasePassword"));
}

QString SecretStore::defaultKeyFilePath()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // Relative values are to be ignored.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(base + QStringLiteral("/Orvane/VelmoraTrade/secret.key"));
}

QString SecretStore::keyFilePath()
{
    {
        QMutexLocker lock(&overrideMutex());
        if (!overridePath().isEmpty())
            return overridePath();
    }
    return defaultKeyFilePath();
}

void SecretStore::setKeyFilePath(const QString& path)
{
    QMutexLocker lock(&overrideMutex());
    overridePath() = path.isEmpty() ? QString() : QDir::cleanPath(path);
}
