#include "charttextengine.h"

namespace {
constexpr int Format = QwtText::OtherFormat + 1;
} // namespace

QwtText::TextFormat ChartTextEngine::format()
{
    static const bool registered = [] {
        QwtText::setTextEngine(QwtText::TextFormat(Format), new ChartTextEngine);
        return true;
    }();
    Q_UNUSED(registered)
    return QwtText::TextFormat(Format);
}

bool ChartTextEngine::mightRender(const QString&) const
{
    // Never picked for texts of no given format.
    return false;
}

void ChartTextEngine::textMargins(
    const QFont& font, const QString& text, double& left, double& right, double& top, double& bottom) const
{
    // Plain margins depend on the font alone.
    auto known = m_margins.constFind(font);
    if (known == m_margins.constEnd()) {
        Margins m {};
        QwtPlainTextEngine::textMargins(font, text, m.left, m.right, m.top, m.bottom);
        known = m_margins.insert(font, m);
    }
    left = known->left;
    right = known->right;
    top = known->top;
    bottom = known->bottom;
}
