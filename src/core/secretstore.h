#ifndef SECRETSTORE_H
#define SECRETSTORE_H

#include <QString>

class QSettings;

// Keeps secrets of the settings store encrypted (AES-256-GCM) with a random
// per-user key kept in a private file outside the settings folder.
// Stored form: "v1:" + base64(nonce | ciphertext | tag).
class SecretStore
{
public:
    SecretStore() = delete;

    // Stored form of `clearText`; empty for an empty text or when no usable key exists.
    static QString protect(const QString& clearText);
    // Clear text of a stored form; empty (and a warning without the value) when it does not decrypt.
    static QString unprotect(const QString& stored);

    // The one way to read and write a secret setting such as "TransaqPassword".
    static QString readSecret(QSettings& settings, const QString& key);
    // Leaves the setting untouched and returns false when the text cannot be protected.
    static bool writeSecret(QSettings& settings, const QString& key, const QString& clearText);

    // Database administrator password: ISC_PASSWORD from the environment when set and
    // not empty, else the protected setting "DatabasePassword", else empty.
    static QString databasePassword(QSettings& settings);

    // $XDG_DATA_HOME/Orvane/VelmoraTrade/secret.key (~/.local/share without XDG_DATA_HOME).
    static QString defaultKeyFilePath();
    // The key file in use: the override when one is set, else the default.
    static QString keyFilePath();
    // Overrides the key file location; an empty path restores the default.
    static void setKeyFilePath(const QString& path);
};

#endif // SECRETSTORE_H
