#ifndef LEAKRERUN_H
#define LEAKRERUN_H

#include <QString>
#include <QStringList>

// Runs test functions of this test program once more in a child process
// with the AddressSanitizer's leak detection on. The child is told apart by
// the environment variable `marker`.
namespace LeakRerun {

bool isRerun(const char* marker);
// True when every function of `functions` passed in the child and no leak
// report names `culprit`; otherwise false with what went wrong in `failure`.
bool passesClean(const char* marker, const QStringList& functions, const QString& culprit, QString* failure);

} // namespace LeakRerun

#endif // LEAKRERUN_H
