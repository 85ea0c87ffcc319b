#ifndef PROBEMODES_H
#define PROBEMODES_H

#include <QList>
#include <QString>

#include <functional>

class ProbeMode;
class ProbeOutput;

// The probe's modes by name. A new mode is a ProbeMode subclass and one
// entry in the list of probemodes.cpp.
class ProbeModes
{
public:
    struct Entry
    {
        QString name;
        QString arguments; // for the usage text
        std::function<ProbeMode*(ProbeOutput*)> make;
    };

    static const QList<Entry>& all();
    // The mode called `name`, made over `output`; null for an unknown name.
    static ProbeMode* make(const QString& name, ProbeOutput* output);
    static QString usage();
};

#endif // PROBEMODES_H
