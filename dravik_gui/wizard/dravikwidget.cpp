#include "dravikwidget.h"

#include "format.h"
#include "formatsdialog.h"
#include "importclock.h"
#include "importjson.h"
#include "template.h"
#include "ui_dravikwidget.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <json/value.h>

#include <algorithm>

namespace {

const char kLastDir[] = "lastDir";
const char kLastTemplate[] = "template";
const char kLastAccount[] = "account";

// Suffixes of the reports the readers know, as they are written.
const QStringList& acceptedSuffixes()
{
    static const QStringList suffixes { QStringLiteral("txt"), QStringLiteral("csv"), QStringLiteral("CSV"),
        QStringLiteral("htm"), QStringLiteral("html"), QStringLiteral("xls"), QStringLiteral("xlsx"),
        QStringLiteral("rtf"), QStringLiteral("xml"), QStringLiteral("fp3") };
    return suffixes;
}

const int SampleRows = 12;
const int SelectableRoles = TradeNum + 1;

QString firstOf(const QVariant& list)
{
    return list.toStringList().value(0);
}

void remember(const char* key, const QString& value)
{
    const std::string text = value.toStdString();
    ImportJson().update([key, &text](Json::Value& root) { root[key] = text; });
}

} // namespace

DravikWidget::DravikWidget(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::DravikWidget)
    , m_notice(new QDialog(this))
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::Window);

    m_notice->setObjectName(QStringLiteral("readingNotice"));
    m_notice->setWindowTitle(tr("Reading file"));
    m_notice->setModal(false);
    auto* noticeLayout = new QVBoxLayout(m_notice);
    noticeLayout->addWidget(new QLabel(tr("Reading the report, please wait..."), m_notice));

    const Json::Value root = ImportJson().load();
    fillTemplates(ImportJson::stringAt(root, kLastTemplate));
    ui->accountEdit->setText(ImportJson::stringAt(root, kLastAccount));
    ui->dateEdit->setDate(ImportClock::today());
    ui->rolesTable->verticalHeader()->setVisible(true);

    connect(ui->nextButton, &QPushButton::clicked, this, &DravikWidget::goNext);
    connect(ui->backButton, &QPushButton::clicked, this, &DravikWidget::goBack);
    connect(ui->cancelButton, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->browseButton, &QPushButton::clicked, this, &DravikWidget::browse);
    connect(ui->pathEdit, &QLineEdit::textChanged, this, &DravikWidget::updateButtons);
    connect(ui->pathEdit, &QLineEdit::editingFinished, this, [this]() {
        const QString path = ui->pathEdit->text().trimmed();
        QString message;
        if (!m_busy && acceptableFile(path, &message) && QFileInfo(path).absoluteFilePath() != m_reportPath)
            analyse(path);
    });
    connect(ui->sampleLineEdit, &QLineEdit::selectionChanged, this,
        [this]() { delimiterSelected(ui->sampleLineEdit->selectedText()); });
    connect(ui->tabDelimiterButton, &QPushButton::clicked, this, [this]() { delimiterSelected(QStringLiteral("\t")); });
    connect(ui->semicolonDelimiterButton, &QPushButton::clicked, this,
        [this]() { delimiterSelected(QStringLiteral(";")); });
    connect(ui->commaDelimiterButton, &QPushButton::clicked, this, [this]() { delimiterSelected(QStringLiteral(",")); });
    connect(ui->spaceDelimiterButton, &QPushButton::clicked, this, [this]() { delimiterSelected(QStringLiteral(" ")); });
    connect(ui->formatsButton, &QPushButton::clicked, this, &DravikWidget::editFormats);
    connect(ui->tickerEdit, &QLineEdit::textChanged, this, &DravikWidget::updateButtons);
    connect(ui->accountEdit, &QLineEdit::textChanged, this, &DravikWidget::updateButtons);
    connect(ui->templateNameEdit, &QLineEdit::textChanged, this, &DravikWidget::updateButtons);
    connect(ui->saveTemplateButton, &QPushButton::clicked, this, &DravikWidget::saveTemplate);

    showPage(FilePage);
}

DravikWidget::~DravikWidget() = default;

void DravikWidget::slotData(Parser::Trade trade)
{
    emit sgnlData(trade);
}

void DravikWidget::slotProgress(int p)
{
    ui->progressBar->setValue(p);
    ui->runStatus->setText(tr("Read %1 trades.").arg(m_parser ? m_parser->getTradesRead() : 0));
    ui->runHint->setText(tr("Please, wait..."));
    QCoreApplication::processEvents();
}

void DravikWidget::slotFinished()
{
    m_runDone = true;
    ui->runStatus->setText(tr("Read %1 trades.").arg(m_parser ? m_parser->getTradesRead() : 0));
    ui->runHint->setText(tr("You can save template now."));
    ui->progressBar->setValue(100);
    ui->templateBox->setEnabled(true);
    updateButtons();
}

void DravikWidget::slotParserError(parseErrors error, QString info)
{
    Q_UNUSED(error)
    ui->runHint->setText(tr("Error while reading the report: %1").arg(info));
}

void DravikWidget::closeEvent(QCloseEvent* event)
{
    if (m_busy) {
        event->ignore();
        return;
    }
    event->accept();
    if (m_closed)
        return;
    m_closed = true;
    m_notice->hide();
    emit sgnlClose();
    deleteLater();
}

void DravikWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DravikWidget::goNext()
{
    if (m_busy)
        return;
    const int page = ui->pages->currentIndex();
    int next = page;
    switch (page) {
    case FilePage:
        if (!prepareReport())
            return;
        // A template brings its own delimiter, found in the samples or not.
        next = (!m_delimiterFound && !m_templateLoaded) || ui->chooseDelimiterCheck->isChecked() ? DelimiterPage
                                                                                                 : RolesPage;
        break;
    case DelimiterPage:
        if (!m_delimiterFound)
            return;
        next = RolesPage;
        break;
    case RolesPage:
        runChecks();
        if (!m_checksPassed)
            return;
        m_missing = missingRoles();
        next = m_missing.isEmpty() ? RunPage : ValuesPage;
        break;
    case ValuesPage:
        if (!applyValues())
            return;
        next = RunPage;
        break;
    case RunPage:
        if (!m_runDone)
            return;
        emit sgnlFinish();
        close();
        return;
    }
    m_history.append(page);
    showPage(next);
}

void DravikWidget::goBack()
{
    if (m_busy || m_history.isEmpty())
        return;
    showPage(m_history.takeLast());
}

void DravikWidget::showPage(int page)
{
    static const char* const titles[] = { QT_TR_NOOP("Report file"), QT_TR_NOOP("Column delimiter"),
        QT_TR_NOOP("Column roles"), QT_TR_NOOP("Missing values"), QT_TR_NOOP("Reading file") };
    ui->pages->setCurrentIndex(page);
    ui->pageTitle->setText(tr(titles[page]));
    updateButtons();
    switch (page) {
    case DelimiterPage:
        showDelimiterPage();
        break;
    case RolesPage:
        showRolesPage();
        break;
    case ValuesPage:
        showValuesPage();
        break;
    case RunPage:
        showRunPage();
        break;
    default:
        break;
    }
    updateButtons();
}

void DravikWidget::updateButtons()
{
    const int page = ui->pages->currentIndex();
    bool nextEnabled = false;
    switch (page) {
    case FilePage:
        nextEnabled = !ui->pathEdit->text().trimmed().isEmpty();
        break;
    case DelimiterPage:
        nextEnabled = m_delimiterFound;
        break;
    case RolesPage:
        nextEnabled = m_checksPassed;
        break;
    case ValuesPage:
        nextEnabled = (!m_missing.contains(Ticker) || !ui->tickerEdit->text().trimmed().isEmpty())
            && (!m_missing.contains(Account) || !ui->accountEdit->text().trimmed().isEmpty());
        break;
    case RunPage:
        nextEnabled = m_runDone;
        break;
    }
    ui->nextButton->setEnabled(!m_busy && nextEnabled);
    ui->nextButton->setText(page == RunPage && m_runDone ? tr("Finish") : tr("&Next >"));
    ui->backButton->setEnabled(!m_busy && !m_history.isEmpty());
    ui->cancelButton->setEnabled(!m_busy);
    ui->saveTemplateButton->setEnabled(
        !m_busy && m_runDone && !ui->templateNameEdit->text().trimmed().isEmpty());
}

void DravikWidget::setBusy(bool busy)
{
    m_busy = busy;
    ui->pages->setEnabled(!busy);
    updateButtons();
}

// File page.

void DravikWidget::browse()
{
    if (!m_fileDialog) {
        QStringList patterns;
        for (const QString& suffix : acceptedSuffixes())
            patterns << QStringLiteral("*.") + suffix;
        m_fileDialog = new QFileDialog(this, tr("Open report"));
        m_fileDialog->setObjectName(QStringLiteral("fileDialog"));
        m_fileDialog->setFileMode(QFileDialog::ExistingFile);
        m_fileDialog->setNameFilters({ tr("Reports (%1)").arg(patterns.join(QLatin1Char(' '))), tr("All files (*)") });
        connect(m_fileDialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
            ui->pathEdit->setText(QDir::toNativeSeparators(path));
            QString message;
            if (acceptableFile(path, &message))
                analyse(path);
            else
                ui->fileMessage->setText(message);
        });
    }
    const QString lastDir = ImportJson::stringAt(ImportJson().load(), kLastDir);
    m_fileDialog->setDirectory(QFileInfo(lastDir).isDir() ? lastDir : QDir::homePath());
    m_fileDialog->open();
}

bool DravikWidget::acceptableFile(const QString& path, QString* message) const
{
    const QFileInfo info(path);
    if (path.isEmpty()) {
        *message = tr("Choose a report file.");
        return false;
    }
    if (!info.isFile()) {
        *message = tr("The file %1 does not exist.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (!acceptedSuffixes().contains(info.suffix())) {
        *message = tr("Reports of this type are not read. Choose a file ending in %1.")
                       .arg(acceptedSuffixes().join(QStringLiteral(", ")));
        return false;
    }
    return true;
}

bool DravikWidget::analyse(const QString& path)
{
    releaseReport();
    const QString absolutePath = QFileInfo(path).absoluteFilePath();
    m_format.reset(new Format(absolutePath, nullptr));
    m_parser.reset(new Parser(absolutePath));

    setBusy(true);
    m_notice->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_format->doConstructor();
    closeReadingNotice();
    setBusy(false);

    if (m_format->isUnreadable() || m_format->getLinesInFile() == 0) {
        ui->fileMessage->setText(m_format->isUnreadable() ? tr("The file cannot be read.")
                                                          : tr("The file holds no lines to import."));
        releaseReport();
        return false;
    }
    m_reportPath = absolutePath;
    remember(kLastDir, QFileInfo(absolutePath).absolutePath());
    m_parser->setUserArgs(Account, m_format->getAccountFound());
    m_parser->setCRC(m_format->getCRC());
    preselectTemplateForKind();
    ui->fileMessage->setText(tr("Lines in the report: %1.").arg(m_format->getLinesInFile()));
    return true;
}

void DravikWidget::releaseReport()
{
    m_parser.reset();
    m_format.reset();
    m_reportPath.clear();
    m_appliedTemplate.clear();
    m_templateLoaded = false;
    m_dateFromFileName = false;
    m_fileNameDateFormat.clear();
    m_rolesProposed = false;
    m_rolesShown = false;
    m_delimiterFound = false;
    m_checksPassed = false;
    m_valueWarning.clear();
    m_checkedColumn = -1;
    m_missing.clear();
    m_runStarted = false;
    m_runDone = false;
    ui->progressBar->setValue(0);
    ui->runStatus->clear();
    ui->runHint->clear();
    ui->templateMessage->clear();
}

void DravikWidget::fillTemplates(const QString& selected)
{
    ui->templateCombo->clear();
    ui->templateCombo->addItem(tr("No template"), QString());
    for (const QString& name : Template::names()) {
        const QString shown = Template::isInternalName(name)
            ? QCoreApplication::translate("Template", name.toUtf8().constData())
            : name;
        ui->templateCombo->addItem(shown, name);
    }
    ui->templateCombo->setCurrentIndex(std::max(0, ui->templateCombo->findData(selected)));
}

QString DravikWidget::chosenTemplate() const
{
    return ui->templateCombo->currentData().toString();
}

// An internal template made for the recognised kind is offered unless the
// user chose a stored one.
void DravikWidget::preselectTemplateForKind()
{
    const QString current = chosenTemplate();
    if (!current.isEmpty() && !Template::isInternalName(current))
        return;
    const statementFormats kind = m_format->getFormat();
    QString match;
    for (const QString& name : Template::internalNames()) {
        if (Template(name).kind() == kind)
            match = name;
    }
    ui->templateCombo->setCurrentIndex(std::max(0, ui->templateCombo->findData(match)));
}

bool DravikWidget::prepareReport()
{
    const QString path = ui->pathEdit->text().trimmed();
    QString message;
    if (!acceptableFile(path, &message)) {
        ui->fileMessage->setText(message);
        return false;
    }
    const bool otherFile = !m_format || QFileInfo(path).absoluteFilePath() != m_reportPath;
    // The parser keeps the first formats it is given, so another template
    // for the same report needs the report read afresh.
    const bool otherTemplate = (m_templateLoaded || m_rolesShown) && chosenTemplate() != m_appliedTemplate;
    if (otherFile || otherTemplate) {
        const QString chosen = chosenTemplate();
        if (!analyse(path))
            return false;
        if (!otherFile)
            ui->templateCombo->setCurrentIndex(std::max(0, ui->templateCombo->findData(chosen)));
    }
    const QString chosen = chosenTemplate();
    if (!chosen.isEmpty() && !m_templateLoaded) {
        Template stored(chosen);
        if (!stored.isValid()) {
            ui->fileMessage->setText(tr("The template \"%1\" cannot be read.").arg(chosen));
            return false;
        }
        stored.load(m_parser.get());
        m_templateLoaded = true;
        m_appliedTemplate = chosen;
        m_fileNameDateFormat = stored.fileNameDateFormat();
        m_dateFromFileName = !m_fileNameDateFormat.isEmpty();
        if (!stored.delimiter().isEmpty())
            m_format->userSetDelimiter(stored.delimiter());
    }
    m_delimiterFound = m_format->findDelimiter();
    return true;
}

// Delimiter page.

void DravikWidget::showDelimiterPage()
{
    QString line;
    m_format->getSampleLines(0, &line);
    if (line.endsWith(QLatin1Char('\n')))
        line.chop(1);
    ui->sampleLineEdit->setText(line);
    ui->sampleLineEdit->setCursorPosition(0);
    ui->delimiterMessage->setText(m_delimiterFound
            ? tr("Columns found: %1.").arg(m_format->getParamCount())
            : tr("No delimiter splits the lines of this report into columns. Select one in the line above."));
}

void DravikWidget::delimiterSelected(const QString& text)
{
    if (text.isEmpty() || !m_format || ui->pages->currentIndex() != DelimiterPage)
        return;
    // The selection is taken as written, not as a pattern.
    m_format->userSetDelimiter(QRegExp::escape(text));
    m_delimiterFound = m_format->findDelimiter();
    // Other columns need other roles, unless a template gives them.
    if (!m_templateLoaded)
        m_rolesProposed = false;
    ui->delimiterMessage->setText(m_delimiterFound ? tr("Columns found: %1.").arg(m_format->getParamCount())
                                                   : tr("This delimiter does not split the lines into columns."));
    updateButtons();
}

// Roles page.

void DravikWidget::showRolesPage()
{
    if (!m_rolesProposed) {
        QMap<int, Parameters> roles;
        if (m_templateLoaded)
            m_parser->getIndexToParam(&roles);
        else
            roles = m_format->findParameters();
        m_parser->setParamTypeAtIndex(roles);
        m_rolesProposed = true;
    }
    m_rolesShown = true;
    m_valueWarning.clear();
    m_checkedColumn = -1;

    QMap<int, Parameters> roles;
    m_parser->getIndexToParam(&roles);
    QList<QStringList> rows;
    m_format->getSampleLinesSplitted(SampleRows, &rows);
    int columns = m_format->getParamCount();
    if (!roles.isEmpty())
        columns = std::max(columns, roles.lastKey() + 1);
    for (const QStringList& row : qAsConst(rows))
        columns = std::max(columns, int(row.size()));

    QTableWidget* table = ui->rolesTable;
    table->setRowCount(0);
    table->setColumnCount(columns);
    table->setRowCount(rows.size() + 1);
    QStringList rowLabels { tr("Role") };
    for (int r = 1; r <= rows.size(); ++r)
        rowLabels << QString::number(r);
    table->setVerticalHeaderLabels(rowLabels);
    QStringList columnLabels;
    for (int c = 1; c <= columns; ++c)
        columnLabels << QString::number(c);
    table->setHorizontalHeaderLabels(columnLabels);

    const QStringList roleNames = m_format->getParamTextNames().mid(0, SelectableRoles);
    m_selectors.clear();
    for (int c = 0; c < columns; ++c) {
        auto* selector = new QComboBox(table);
        selector->setObjectName(QStringLiteral("roleSelector%1").arg(c));
        selector->addItems(roleNames);
        const int role = roles.value(c, Unnecessary);
        // A role no selector offers (the point value of a template) stays
        // until the user picks another.
        selector->setCurrentIndex(role < roleNames.size() ? role : -1);
        connect(selector, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this, c](int role) { roleChosen(c, role); });
        table->setCellWidget(0, c, selector);
        m_selectors << selector;
    }
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).size(); ++c)
            table->setItem(r + 1, c, new QTableWidgetItem(rows.at(r).at(c)));
    }
    table->resizeColumnsToContents();
    runChecks();
}

void DravikWidget::roleChosen(int column, int role)
{
    if (role < 0 || !m_parser)
        return;
    m_parser->setParamTypeAtIndex(column, role);
    checkColumnValues(column, role);
    runChecks();
}

QString DravikWidget::hintFor(formatType type, const char* fallback)
{
    const QString format = firstOf(m_parser->getUserFormat(type));
    return format.isEmpty() ? QLatin1String(fallback) : format;
}

// A date, time or side column must hold at least one value its recogniser
// reads; the one that does also gives the report's format.
void DravikWidget::checkColumnValues(int column, int role)
{
    m_checkedColumn = column;
    m_checkedRole = role;
    m_valueWarning.clear();
    if (role != Date && role != Time && role != DateTime && role != Operation)
        return;
    QList<QStringList> rows;
    m_format->getSampleLinesSplitted(SampleRows, &rows);
    const QStringList sides = m_parser->getUserFormat(SideWords).toStringList();
    const QString buy = sides.value(0).isEmpty() ? QStringLiteral("buy") : sides.value(0);
    const QString sell = sides.value(1).isEmpty() ? QStringLiteral("sell") : sides.value(1);
    for (const QStringList& row : qAsConst(rows)) {
        const QString value = row.value(column).trimmed();
        if (value.isEmpty())
            continue;
        bool read = false;
        switch (role) {
        case Date:
            read = m_format->isDate(value, hintFor(DateFormat, "MM-dd-yyyy"));
            break;
        case Time:
            read = m_format->isTime(value, hintFor(TimeFormat, "hh:mm:ss"));
            break;
        case DateTime:
            read = m_format->isDateTime(value, hintFor(DateTimeFormat, "MM-dd-yyyy hh:mm:ss"));
            break;
        default:
            read = m_format->isSide(value, buy, sell) != 0;
            break;
        }
        if (read)
            return;
    }
    m_valueWarning = tr("No value of column %1 reads as \"%2\".")
                         .arg(column + 1)
                         .arg(m_format->getParamTextFromType(static_cast<Parameters>(role)));
}

void DravikWidget::runChecks()
{
    if (!m_parser) {
        m_checksPassed = false;
        return;
    }
    const int necessary = m_parser->checkNecessaryParams();
    const int duplicate = m_parser->checkDuplicateParams();
    const int mandatory = m_parser->checkMandatoryParams();
    auto roleText = [this](int role) { return m_format->getParamTextFromType(static_cast<Parameters>(role)); };
    QStringList lines;
    if (duplicate != 0)
        lines << tr("The role \"%1\" is given to more than one column.").arg(roleText(duplicate));
    if (mandatory != 0)
        lines << tr("No column has the role \"%1\".").arg(roleText(mandatory));
    if (necessary != 0)
        lines << tr("The report has no \"%1\": you enter it on the next page.").arg(roleText(necessary));
    if (!m_valueWarning.isEmpty())
        lines << m_valueWarning;
    m_checksPassed = duplicate == 0 && mandatory == 0;
    if (lines.isEmpty())
        lines << tr("Every role needed is given.");
    ui->checkMessage->setText(lines.join(QLatin1Char('\n')));
    updateButtons();
}

void DravikWidget::editFormats()
{
    if (!m_parser)
        return;
    FormatsDialog::Formats current;
    current.date = firstOf(m_parser->getUserFormat(DateFormat));
    current.time = firstOf(m_parser->getUserFormat(TimeFormat));
    current.dateTime = firstOf(m_parser->getUserFormat(DateTimeFormat));
    const QStringList sides = m_parser->getUserFormat(SideWords).toStringList();
    current.buyWord = sides.value(0);
    current.sellWord = sides.value(1);

    FormatsDialog dialog(current, this);
    dialog.setObjectName(QStringLiteral("formatsDialog"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const FormatsDialog::Formats chosen = dialog.formats();
    if (current.dateTime.isEmpty() && !chosen.dateTime.isEmpty())
        m_parser->setUserFormat(DateTimeFormat, QStringList { chosen.dateTime });
    if (current.buyWord.isEmpty() && current.sellWord.isEmpty()
        && (!chosen.buyWord.isEmpty() || !chosen.sellWord.isEmpty()))
        m_parser->setUserFormat(SideWords, QStringList { chosen.buyWord, chosen.sellWord });
    if (current.time.isEmpty() && !chosen.time.isEmpty())
        m_parser->setUserFormat(TimeFormat, QStringList { chosen.time });
    if (current.date.isEmpty() && !chosen.date.isEmpty())
        m_parser->setUserFormat(DateFormat, QStringList { chosen.date });
    // The new formats may read the column checked last.
    if (m_checkedColumn >= 0)
        checkColumnValues(m_checkedColumn, m_checkedRole);
    runChecks();
}

// Values page.

// Every role the user has to supply, in the order the parser asks for them:
// a parser of its own answers the check again with a stand-in for each.
QList<int> DravikWidget::missingRoles()
{
    QList<int> missing;
    QMap<int, Parameters> roles;
    m_parser->getIndexToParam(&roles);
    Parser probe(m_reportPath);
    probe.setParamTypeAtIndex(roles);
    probe.setUserArgs(Account, m_format->getAccountFound());
    if (m_dateFromFileName)
        probe.setDateFromFilename(true, m_fileNameDateFormat);
    for (int role = probe.checkNecessaryParams(); role != 0 && !missing.contains(role);
         role = probe.checkNecessaryParams()) {
        missing << role;
        probe.setUserArgs(static_cast<Parameters>(role),
            role == Date ? QStringLiteral("01.01.2000") : QStringLiteral("-"));
    }
    return missing;
}

void DravikWidget::showValuesPage()
{
    const bool ticker = m_missing.contains(Ticker);
    const bool account = m_missing.contains(Account);
    const bool date = m_missing.contains(Date);
    ui->tickerLabel->setVisible(ticker);
    ui->tickerEdit->setVisible(ticker);
    ui->accountLabel->setVisible(account);
    ui->accountEdit->setVisible(account);
    ui->dateLabel->setVisible(date);
    ui->dateEdit->setVisible(date);
    ui->valuesMessage->clear();
}

bool DravikWidget::applyValues()
{
    if (m_missing.contains(Ticker))
        m_parser->setUserArgs(Ticker, ui->tickerEdit->text().trimmed());
    if (m_missing.contains(Account)) {
        const QString account = ui->accountEdit->text().trimmed();
        m_parser->setUserArgs(Account, account);
        if (!account.isEmpty())
            remember(kLastAccount, account);
    }
    if (m_missing.contains(Date))
        m_parser->setUserArgs(Date, ui->dateEdit->text());
    const int missing = m_parser->checkNecessaryParams();
    if (missing != 0) {
        ui->valuesMessage->setText(tr("Enter the value of \"%1\".")
                                       .arg(m_format->getParamTextFromType(static_cast<Parameters>(missing))));
        return false;
    }
    return true;
}

// Run page.

void DravikWidget::showRunPage()
{
    if (!m_parser)
        return;
    if (!m_runStarted) {
        // Without a confirmed delimiter the template's one stays.
        if (!m_format->getDelimiter().pattern().isEmpty())
            m_parser->setUserFormat(Delimiter, m_format->getDelimiter());
        m_parser->setUserFormat(DateFormat, QStringList { m_format->getDatetimeFormat(Date) });
        m_parser->setUserFormat(TimeFormat, QStringList { m_format->getDatetimeFormat(Time) });
        m_parser->setUserFormat(DateTimeFormat, QStringList { m_format->getDatetimeFormat(DateTime) });
        m_parser->setLinesInFile(m_format->getLinesInFile());
        m_parser->setUserFormat(SkipLines, m_format->getSkipLines());
        m_parser->setContent(m_format->getFileContent());
        m_parser->setFormat(m_format->getFormat());
        m_parser->setParamCount(m_format->getParamCount());
        Parser* parser = m_parser.get();
        connect(parser, &Parser::sgnlData, this, &DravikWidget::slotData, Qt::UniqueConnection);
        connect(parser, &Parser::sgnlProgress, this, &DravikWidget::slotProgress, Qt::UniqueConnection);
        connect(parser, &Parser::sgnlStop, this, &DravikWidget::slotFinished, Qt::UniqueConnection);
        connect(parser, &Parser::sgnlStop, this, &DravikWidget::closeReadingNotice, Qt::UniqueConnection);
        connect(parser, &Parser::readOneLine, this, &DravikWidget::closeReadingNotice, Qt::UniqueConnection);
        connect(parser, &Parser::sgnlError, this, &DravikWidget::slotParserError, Qt::UniqueConnection);
        m_runStarted = true;
    }
    m_runDone = false;
    ui->templateBox->setEnabled(false);
    ui->templateMessage->clear();
    ui->progressBar->setValue(0);
    ui->runStatus->clear();
    ui->runHint->setText(tr("Please, wait..."));

    setBusy(true);
    m_notice->show();
    // Every run after the first one only reports the end again.
    m_parser->start();
    closeReadingNotice();
    setBusy(false);
    if (!m_runDone) {
        ui->runStatus->setText(tr("The report cannot be read."));
        ui->runHint->clear();
    }
    updateButtons();
}

void DravikWidget::closeReadingNotice()
{
    m_notice->hide();
}

void DravikWidget::saveTemplate()
{
    if (!m_parser || !m_runDone)
        return;
    const QString name = Template::normalizedName(ui->templateNameEdit->text());
    if (name.isEmpty()) {
        ui->templateMessage->setText(tr("Enter a name for the template."));
        return;
    }
    if (Template::isInternalName(name)) {
        ui->templateMessage->setText(tr("\"%1\" is a template of the program and cannot be replaced.").arg(name));
        return;
    }
    if (Template::names().contains(name)) {
        QMessageBox question(QMessageBox::Question, tr("Save template"),
            tr("The template \"%1\" exists already. Replace it?").arg(name), QMessageBox::Yes | QMessageBox::No, this);
        question.setObjectName(QStringLiteral("replaceTemplateQuestion"));
        question.button(QMessageBox::Yes)->setText(tr("Yes"));
        question.button(QMessageBox::No)->setText(tr("No"));
        question.setDefaultButton(QMessageBox::No);
        if (question.exec() != QMessageBox::Yes)
            return;
    }
    Template stored(name);
    if (!stored.save(m_parser.get())) {
        ui->templateMessage->setText(tr("The template could not be saved."));
        return;
    }
    ui->templateMessage->setText(tr("Template \"%1\" saved.").arg(name));
    fillTemplates(chosenTemplate());
}
