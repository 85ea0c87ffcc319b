#ifndef DRAVIKWIDGET_H
#define DRAVIKWIDGET_H

#include "dravik_global.h"
#include "parser.h"
#include "parsertypes.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <memory>

class Format;
class QComboBox;
class QDialog;
class QFileDialog;

namespace Ui {
class DravikWidget;
}

// The report import wizard. Five pages: the report file and a template, the
// column delimiter (only when none is found, or when asked for), the role of
// every column, the values the report lacks, and the run with the saving of
// a template. It sends every trade of the run and closes itself, to be
// deleted later.
//
// Object names of its controls:
//   pages (the page stack), pageTitle;
//   pathEdit, browseButton, fileDialog (the chooser, while open),
//   templateCombo, chooseDelimiterCheck, fileMessage;
//   sampleLineEdit, tabDelimiterButton, semicolonDelimiterButton,
//   commaDelimiterButton, spaceDelimiterButton, delimiterMessage;
//   rolesTable, roleSelector0, roleSelector1, ... (one per column),
//   formatsButton, formatsDialog (while open), checkMessage;
//   tickerEdit, accountEdit, dateEdit, valuesMessage;
//   progressBar, runStatus, runHint, templateNameEdit, saveTemplateButton,
//   templateMessage, replaceTemplateQuestion (while asked);
//   backButton, nextButton, cancelButton; readingNotice.
class DRAVIK_EXPORT DravikWidget : public QWidget {
    Q_OBJECT
public:
    // A window of its own; parent only owns it.
    explicit DravikWidget(QWidget* parent = nullptr);
    ~DravikWidget() override;

signals:
    // Every trade of the run, in the report's order.
    void sgnlData(Parser::Trade trade);
    // The user finished the import; always before sgnlClose().
    void sgnlFinish();
    // The window closed, whichever way.
    void sgnlClose();

public slots:
    void slotData(Parser::Trade trade);
    void slotProgress(int p);
    void slotFinished();
    void slotParserError(parseErrors error, QString info);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum Page { FilePage, DelimiterPage, RolesPage, ValuesPage, RunPage };

    void goNext();
    void goBack();
    void showPage(int page);
    void updateButtons();
    void setBusy(bool busy);

    // File page.
    void browse();
    bool acceptableFile(const QString& path, QString* message) const;
    bool analyse(const QString& path);
    void releaseReport();
    void fillTemplates(const QString& selected);
    QString chosenTemplate() const;
    void preselectTemplateForKind();
    bool prepareReport();

    // Delimiter page.
    void showDelimiterPage();
    void delimiterSelected(const QString& text);

    // Roles page.
    void showRolesPage();
    void roleChosen(int column, int role);
    void checkColumnValues(int column, int role);
    void runChecks();
    void editFormats();
    QString hintFor(formatType type, const char* fallback);

    // Values page.
    QList<int> missingRoles();
    void showValuesPage();
    bool applyValues();

    // Run page.
    void showRunPage();
    void closeReadingNotice();
    void saveTemplate();

    std::unique_ptr<Ui::DravikWidget> ui;
    QDialog* m_notice;
    QFileDialog* m_fileDialog = nullptr;
    QList<QComboBox*> m_selectors;
    QList<int> m_history;

    // The report being imported and what was done with it.
    std::unique_ptr<Format> m_format;
    std::unique_ptr<Parser> m_parser;
    QString m_reportPath;
    QString m_appliedTemplate;
    bool m_templateLoaded = false;
    bool m_dateFromFileName = false;
    QString m_fileNameDateFormat;
    bool m_rolesProposed = false;
    bool m_rolesShown = false;
    bool m_delimiterFound = false;
    bool m_checksPassed = false;
    QString m_valueWarning;
    int m_checkedColumn = -1;
    int m_checkedRole = Unnecessary;
    QList<int> m_missing;
    bool m_runStarted = false;
    bool m_runDone = false;

    bool m_busy = false;
    bool m_closed = false;
};

#endif // DRAVIKWIDGET_H
