#include "leakrerun.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

bool LeakRerun::isRerun(const char* marker)
{
    return qEnvironmentVariableIsSet(marker);
}

bool LeakRerun::passesClean(const char* marker, const QStringList& functions, const QString& culprit, QString* failure)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(marker), QStringLiteral("1"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=1:abort_on_error=0"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), functions);
    if (!child.waitForFinished(240000)) {
        *failure = QStringLiteral("the run did not end");
        child.kill();
        child.waitForFinished();
        return false;
    }
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(child.readAllStandardError());
    if (!out.contains(QLatin1String(", 0 failed,")) || out.contains(QLatin1String(" 0 passed,"))) {
        *failure = out + err;
        return false;
    }
    const QStringList reports = err.split(QRegularExpression(QStringLiteral("\n(?=(Direct|Indirect) leak of )")));
    for (const QString& report : reports) {
        if (report.contains(QLatin1String(" leak of ")) && report.contains(culprit)) {
            *failure = report;
            return false;
        }
    }
    return true;
}
