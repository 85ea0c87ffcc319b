#ifndef OPTIONSDIALOG_H
#define OPTIONSDIALOG_H

#include <QDialog>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QVector>

#include "databasegateway.h"

// The options dialog; its value types travel in queued signals.
class OptionsDialog : public QDialog
{
public:
    typedef DatabaseGateway::TraderInfo TraderEntry;

    struct Settings
    {
        int precision = 1;
        QString quikPath;
        QString transaqLogin;
        QString transaqPassword;
        QString transaqIp;
        QString transaqPort;
        QString drivePath;
        int driveTemplate = 0;
        QMap<int, QString> driveTemplates;
    };
};

Q_DECLARE_METATYPE(OptionsDialog::Settings)

#endif // OPTIONSDIALOG_H
