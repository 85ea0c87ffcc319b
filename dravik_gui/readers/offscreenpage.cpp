#include "offscreenpage.h"

#include "htmldocument.h"
#include "readerlimits.h"
#include "refusingnetworkmanager.h"

#include <QtCore/QEventLoop>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtWebKit/QWebSettings>
#include <QtWebKit/QWebElement>
#include <QtWebKitWidgets/QWebFrame>
#include <QtWidgets/QApplication>

namespace {

const char readerName[] = "HtmlParser";

} // namespace

OffscreenPage::OffscreenPage(QObject* parent)
    : QWebPage(parent)
{
    setNetworkAccessManager(new RefusingNetworkManager(this));
    QWebSettings* s = settings();
    s->setAttribute(QWebSettings::JavascriptEnabled, false);
    s->setAttribute(QWebSettings::JavaEnabled, false);
    s->setAttribute(QWebSettings::PluginsEnabled, false);
    s->setAttribute(QWebSettings::AutoLoadImages, false);
    s->setAttribute(QWebSettings::ImagesEnabled, false);
    s->setAttribute(QWebSettings::MediaEnabled, false);
    s->setAttribute(QWebSettings::MediaSourceEnabled, false);
    s->setAttribute(QWebSettings::WebAudioEnabled, false);
    s->setAttribute(QWebSettings::AcceleratedCompositingEnabled, false);
    s->setAttribute(QWebSettings::ErrorPageEnabled, false);
    s->setAttribute(QWebSettings::DnsPrefetchEnabled, false);
    s->setAttribute(QWebSettings::PrivateBrowsingEnabled, true);
    s->setAttribute(QWebSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebSettings::LocalStorageEnabled, false);
    s->setAttribute(QWebSettings::OfflineStorageDatabaseEnabled, false);
    s->setAttribute(QWebSettings::OfflineWebApplicationCacheEnabled, false);
    s->setAttribute(QWebSettings::HyperlinkAuditingEnabled, false);
    s->setAttribute(QWebSettings::WebGLEnabled, false);
    s->setAttribute(QWebSettings::NotificationsEnabled, false);
    setViewportSize(QSize(1280, 1024));
}

bool OffscreenPage::acceptNavigationRequest(QWebFrame* frame, const QNetworkRequest& request, NavigationType type)
{
    Q_UNUSED(type)
    // Only the report itself, which comes with no address.
    const QUrl url = request.url();
    return frame == mainFrame() && (url.isEmpty() || url == QUrl(QStringLiteral("about:blank")));
}

QWebPage* OffscreenPage::createWindow(WebWindowType type)
{
    Q_UNUSED(type)
    return nullptr;
}

bool OffscreenPage::load(const QString& html, HtmlDocument* document)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())
        || QThread::currentThread() != QCoreApplication::instance()->thread()) {
        ReaderLimits::warn(readerName, QStringLiteral("web pages are laid out only in the program's window thread"));
        return false;
    }
    OffscreenPage page;
    bool finished = false;
    QEventLoop loop;
    connect(page.mainFrame(), &QWebFrame::loadFinished, &loop, [&finished, &loop](bool) {
        finished = true;
        loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(LoadLimitMs);
    page.mainFrame()->setHtml(html, QUrl(QStringLiteral("about:blank")));
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished) {
        page.triggerAction(QWebPage::Stop);
        ReaderLimits::warn(readerName, QStringLiteral("the page did not load within %1 s").arg(LoadLimitMs / 1000));
        return false;
    }
    page.describe(document);
    return true;
}

void OffscreenPage::describe(HtmlDocument* document)
{
    QWebFrame* frame = mainFrame();
    document->title = frame->title();
    document->text = frame->toPlainText();
    for (const QWebElement& link : frame->findAllElements(QStringLiteral("a[href]"))) {
        const QString host = QUrl(link.attribute(QStringLiteral("href")).trimmed()).host();
        if (!host.isEmpty())
            document->linkHosts << host;
    }
    for (const QWebElement& element : frame->findAllElements(QStringLiteral("[class]"))) {
        if (element.attribute(QStringLiteral("class")).contains(QLatin1String("breadcrumb"), Qt::CaseInsensitive)) {
            document->breadcrumb = true;
            break;
        }
    }
    document->tables = frame->findAllElements(QStringLiteral("table")).count();
    const QWebElementCollection rows = frame->findAllElements(QStringLiteral("tr"));
    document->rows.reserve(rows.count());
    for (const QWebElement& row : rows) {
        QStringList cells;
        for (QWebElement cell = row.firstChild(); !cell.isNull(); cell = cell.nextSibling()) {
            const QString tag = cell.tagName();
            if (tag.compare(QLatin1String("td"), Qt::CaseInsensitive) == 0
                || tag.compare(QLatin1String("th"), Qt::CaseInsensitive) == 0)
                cells << cell.toPlainText();
        }
        document->rows.append(cells);
    }
}
