#include "infodialog.h"
#include "ui_infodialog.h"

#include <QDesktopServices>

// The form names images of the program's resources.
static void initResources()
{
    Q_INIT_RESOURCE(equity);
}

static void growToText(QLabel* label)
{
    const int needed = label->sizeHint().width();
    if (needed > label->width())
        label->resize(needed, label->height());
}

InfoDialog::InfoDialog(const QString& version, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::InfoDialog)
    , m_version(version)
{
    initResources();
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);

    // A substitute for the form's font may be wider than the labels: they
    // grow to their texts and the version keeps its distance from the caption.
    const int gap = ui->label_2->x() - (ui->label->x() + ui->label->width());
    ui->label_2->setText(m_version);
    growToText(ui->label);
    growToText(ui->label_2);
    ui->label_2->move(qMax(ui->label_2->x(), ui->label->x() + ui->label->width() + gap), ui->label_2->y());

    connect(ui->pushButton, &QPushButton::clicked, this, &InfoDialog::onOkClicked);
    connect(ui->textBrowser, &QTextBrowser::anchorClicked, this, &InfoDialog::actOpenLink);
    ui->textBrowser->setOpenLinks(false);
}

InfoDialog::~InfoDialog()
{
    delete ui;
}

QString InfoDialog::programVersion()
{
    return QStringLiteral("1.1.17");
}

void InfoDialog::onOkClicked()
{
    emit closed();
    close();
}

void InfoDialog::actOpenLink(QUrl url)
{
    QDesktopServices::openUrl(url);
}
