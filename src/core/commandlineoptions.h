#ifndef COMMANDLINEOPTIONS_H
#define COMMANDLINEOPTIONS_H

#include <QString>

// The parsed command line of `equity`.
struct CommandLineOptions
{
    bool exportMode = false;
    QString tradesFrom;
    QString ordersFrom;
    QString tradesTo;
    bool workdbVersion = false;
    QString dbVersionFile;
    bool help = false;
    // The first error of the scan; empty when the command line is well formed.
    QString error;
};

#endif // COMMANDLINEOPTIONS_H
