#ifndef OFFSCREENPAGE_H
#define OFFSCREENPAGE_H

#include <QtWebKitWidgets/QWebPage>

class HtmlDocument;

// An HTML report laid out off screen: no scripts, plugins or images, no
// request leaves it, and it navigates nowhere.
class OffscreenPage : public QWebPage {
    Q_OBJECT
public:
    static constexpr int LoadLimitMs = 10000;

    explicit OffscreenPage(QObject* parent = nullptr);

    // The page's title, text, link hosts and table rows; false when it did
    // not finish loading within the limit or no application can show it.
    static bool load(const QString& html, HtmlDocument* document);

protected:
    bool acceptNavigationRequest(QWebFrame* frame, const QNetworkRequest& request, NavigationType type) override;
    QWebPage* createWindow(WebWindowType type) override;

private:
    void describe(HtmlDocument* document);
};

#endif // OFFSCREENPAGE_H
