#include "settingsdialog.h"
#include "ui_settingsdialog.h"

#include <QFileDialog>
#include <QSettings>

#include "appsettings.h"
#include "displayprecision.h"
#include "secretstore.h"

namespace {

// Installation defaults of the TRANSAQ boxes, used while no connection of
// the user's own is stored.
const char kDefaultLoginKey[] = "TransaqDefaultLogin";
const char kDefaultPasswordKey[] = "TransaqDefaultPassword";
const char kDefaultIpKey[] = "TransaqDefaultIp";
const char kDefaultLogin[] = "QWRX583047";
const char kDefaultPassword[] = "Kq7mTzRd";
const char kDefaultPort[] = "3900";

QString storedOr(const QSettings& settings, const QString& key, const QString& fallback)
{
    return settings.contains(key) ? settings.value(key).toString() : fallback;
}

} // namespace

// The form's style sheet names an image of the program's resources.
static void initResources()
{
    Q_INIT_RESOURCE(equity);
}

SettingsDialog::SettingsDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::SettingsDialog)
    , settings(new AppSettings)
{
    initResources();
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->setupUi(this);

    QSettings& store = *settings;
    ui->lineEditQuikPath->setText(
        store.value(QStringLiteral("QuikPath")).toString().replace(QLatin1Char('\\'), QLatin1Char('/')));
    ui->chkStartDeals->setChecked(store.value(QStringLiteral("AutoDeals"), true).toBool());
    ui->chkStartCalculation->setChecked(store.value(QStringLiteral("AutoCalculation"), true).toBool());
    ui->spinPrecision->setValue(store.value(QStringLiteral("Precision"), 1).toInt());

    // Stored credentials win over the defaults, so Save keeps them.
    const QString defaultLogin = store.value(QLatin1String(kDefaultLoginKey), QLatin1String(kDefaultLogin)).toString();
    const QString defaultPassword = store.contains(QLatin1String(kDefaultPasswordKey))
        ? SecretStore::readSecret(store, QLatin1String(kDefaultPasswordKey))
        : QString::fromLatin1(kDefaultPassword);
    const QString defaultIp = store.value(QLatin1String(kDefaultIpKey)).toString();
    ui->lineEdit_login->setText(storedOr(store, QStringLiteral("TransaqLogin"), defaultLogin));
    ui->lineEdit_password->setText(store.contains(QStringLiteral("TransaqPassword"))
                                       ? SecretStore::readSecret(store, QStringLiteral("TransaqPassword"))
                                       : defaultPassword);
    ui->lineEdit_ip->setText(storedOr(store, QStringLiteral("TransaqIp"), defaultIp));
    ui->lineEdit_port->setText(storedOr(store, QStringLiteral("TransaqPort"), QLatin1String(kDefaultPort)));

    connect(ui->btnClose, &QPushButton::clicked, this, &SettingsDialog::reject);
    connect(ui->btnSave, &QPushButton::clicked, this, &SettingsDialog::saveClicked);
    connect(ui->btnQuikPathBrowse, &QPushButton::clicked, this, &SettingsDialog::chooseQuikPath);
}

SettingsDialog::~SettingsDialog() = default;

void SettingsDialog::saveClicked()
{
    QSettings& store = *settings;
    if (!store.isWritable())
        return;
    store.setValue(QStringLiteral("QuikPath"), ui->lineEditQuikPath->text().replace(QLatin1Char('/'), QLatin1Char('\\')));
    store.setValue(QStringLiteral("Precision"), ui->spinPrecision->value());
    setDisplayPrecision(ui->spinPrecision->value());
    store.setValue(QStringLiteral("AutoDeals"), ui->chkStartDeals->isChecked());
    store.setValue(QStringLiteral("AutoCalculation"), ui->chkStartCalculation->isChecked());
    store.setValue(QStringLiteral("TransaqLogin"), ui->lineEdit_login->text());
    SecretStore::writeSecret(store, QStringLiteral("TransaqPassword"), ui->lineEdit_password->text());
    store.setValue(QStringLiteral("TransaqIp"), ui->lineEdit_ip->text());
    store.setValue(QStringLiteral("TransaqPort"), ui->lineEdit_port->text());
    store.sync();
    accept();
}

void SettingsDialog::chooseQuikPath()
{
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Quik Directory"), QString(),
                                                             QFileDialog::ShowDirsOnly);
    if (!folder.isEmpty())
        ui->lineEditQuikPath->setText(folder);
}
