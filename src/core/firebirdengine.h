#ifndef FIREBIRDENGINE_H
#define FIREBIRDENGINE_H

#include <QString>

// Decides between the embedded engine and a local server.
class FirebirdEngine
{
public:
    // The embedded engine's provider plugin: $FIREBIRD/plugins when FIREBIRD
    // is set, else the plugin folder found when the program was built.
    static QString enginePath();
    // The plugin exists and is larger than 1,500,000 bytes.
    static bool isEmbedded(const QString& pluginPath);
    static bool isEmbedded() { return isEmbedded(enginePath()); }
    // Host name for a connection: empty for the embedded engine, else "localhost".
    static QString hostName();
};

#endif // FIREBIRDENGINE_H
