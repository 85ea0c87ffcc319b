#ifndef COMMANDLINEPARSER_H
#define COMMANDLINEPARSER_H

#include "commandlineoptions.h"

#include <QStringList>

class QTextStream;

// Reads the command line and answers the export mode's requests.
class CommandLineParser
{
public:
    CommandLineParser() = delete;

    // What dispatch() returns when the normal start goes on.
    static constexpr int NormalStart = -1;

    // Scans `arguments` from index 1 (index 0 is the program); stops at the first error.
    static CommandLineOptions parse(const QStringList& arguments);

    // The schema version the transfer converts into.
    static QString workingVersion();
    // The nine lines of the usage text, without a final line end.
    static QString usageText();

    // Prints the error lines and returns 1 for a malformed command line; without
    // "--export" returns NormalStart; else answers the request on `out` and
    // returns the exit code (0 or 1).
    static int dispatch(const CommandLineOptions& options, QTextStream& out);

    // True when a window system is not reachable through the environment:
    // no DISPLAY, no WAYLAND_DISPLAY and no QT_QPA_PLATFORM.
    static bool needsOffscreenPlatform();

private:
    static int runTransfer(const CommandLineOptions& options, QTextStream& out);
};

#endif // COMMANDLINEPARSER_H
