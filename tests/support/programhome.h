#ifndef PROGRAMHOME_H
#define PROGRAMHOME_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// What the tests of the real program need around it: its data folder with a
// journal, its command-line tools and its style sheet.
namespace ProgramHome {

// The data folder of a program home (`home` + "/config/Orvane/VelmoraTrade").
QString dataFolder(const QString& home);
// Makes the data folder and `home`/work with a fresh empty journal in the
// data folder, filled with `statements` through isql-fb; the journal's path
// in `journal`, or false with isql-fb's words in `error`.
bool makeJournal(const QString& home, const QStringList& statements, QString* journal, QString* error);
// Runs a tool in the C locale and returns all it printed.
QString runTool(const QString& program, const QStringList& arguments, const QByteArray& input = QByteArray());
// The one number isql-fb prints for `select` on the journal at `path`; -1
// (with a warning) when it prints none.
qint64 isqlNumber(const QString& path, const QString& select);
// The program's application style sheet, as the program loads it.
QString styleSheet();
QByteArray readAll(const QString& path);
// Writes `bytes` to `path`, making its folder; false when it cannot.
bool writeFile(const QString& path, const QByteArray& bytes);

} // namespace ProgramHome

#endif // PROGRAMHOME_H
