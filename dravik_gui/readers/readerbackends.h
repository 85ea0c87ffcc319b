#ifndef READERBACKENDS_H
#define READERBACKENDS_H

#include <QtCore/QString>

class HtmlDocument;
class Workbook;

// The web page and workbook engines behind HtmlParser and XlsReader. The
// shared library installs them when it is loaded; the parsing engine alone
// has none, so HTML statements give nothing and workbooks do not open.
class ReaderBackEnds {
public:
    // Lays the page out off screen and fills the document; false when the
    // page did not finish loading.
    using PageLoader = bool (*)(const QString& html, HtmlDocument* document);
    // Reads every worksheet of the workbook; false, with a warning, when the
    // workbook cannot be read or breaks a bound.
    using WorkbookLoader = bool (*)(const QString& path, Workbook* workbook);

    static void install(PageLoader page, WorkbookLoader compound, WorkbookLoader zipped);

    static PageLoader pageLoader() { return s_page; }
    // OLE2 compound files (.xls) and ZIP packages (.xlsx).
    static WorkbookLoader compoundLoader() { return s_compound; }
    static WorkbookLoader zippedLoader() { return s_zipped; }

private:
    static PageLoader s_page;
    static WorkbookLoader s_compound;
    static WorkbookLoader s_zipped;
};

#endif // READERBACKENDS_H
