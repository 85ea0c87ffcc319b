#ifndef CHARTTEXTENGINE_H
#define CHARTTEXTENGINE_H

#include <QFont>
#include <QHash>
#include <qwt_text.h>
#include <qwt_text_engine.h>

// Plain texts as Qwt draws them, with the margins of each font found once:
// Qwt finds them anew for every size asked for, and scales ask often.
// Texts take it only through its own format.
class ChartTextEngine : public QwtPlainTextEngine {
public:
    // The format of texts drawn so; the engine is set up with its first use,
    // in the application's thread.
    static QwtText::TextFormat format();

    bool mightRender(const QString& text) const override;
    void textMargins(const QFont& font, const QString& text, double& left, double& right, double& top,
        double& bottom) const override;

private:
    struct Margins {
        double left, right, top, bottom;
    };
    mutable QHash<QFont, Margins> m_margins;
};

#endif // CHARTTEXTENGINE_H
