#include "exchangepages.h"

namespace ExchangePages {

QString navBar(const QList<NavItem>& items, const QString& call)
{
    QString bar = QStringLiteral("<div class=nav>");
    for (const NavItem& item : items) {
        const QString n = QString::number(item.page);
        if (item.shown)
            bar += QStringLiteral("<span class=pnav>%1</span> ").arg(n);
        else
            bar += QStringLiteral("<a class=pnav href=\"javascript:%1(%2)\">%2</a> ").arg(call, n);
    }
    return bar + QStringLiteral("</div>\n");
}

QString navBar(int shown, int last, const QString& call)
{
    QList<NavItem> items;
    for (int page = 1; page <= last; ++page)
        items.append({ page, page == shown });
    return navBar(items, call);
}

QString tableRows(const QList<QStringList>& rows)
{
    QString table;
    for (const QStringList& cells : rows) {
        table += QStringLiteral("<tr class=tr>");
        for (const QString& cell : cells)
            table += QStringLiteral("<td class=c>") + cell + QStringLiteral("</td>");
        table += QStringLiteral("</tr>\n");
    }
    return table;
}

QString listPage(const QString& nav, const QList<QStringList>& rows)
{
    return QStringLiteral("<html><body>\n") + nav + QStringLiteral("<table>\n<tr><th>Code</th></tr>\n")
        + tableRows(rows) + QStringLiteral("</table>\n</body></html>\n");
}

QStringList futuresRow(const QString& name, const QString& fullName, const QString& expiration, bool ux)
{
    QStringList cells { QStringLiteral("<a href=\"contract.aspx?code=%1\">%1</a>").arg(name), fullName,
                        QStringLiteral("Futures"), QStringLiteral("01.01.2014"), expiration,
                        QStringLiteral("1&nbsp;000") };
    if (ux)
        cells << QStringLiteral("UAH");
    return cells;
}

QStringList optionRow(int contractId, const QString& name, const QString& fullName, const QString& expiration,
                      const QString& base)
{
    return { QStringLiteral("<a href=\"javascript:fSelContr(%1,'x')\">%2</a>").arg(contractId).arg(name), fullName,
             QStringLiteral("Option"), QStringLiteral("01.01.2014"), expiration, QStringLiteral("Call"), base,
             QStringLiteral("1") };
}

QString contractPage(const QList<QPair<QString, QString>>& rows, const QString& after)
{
    QString page = QStringLiteral("<html><body><table class=params>\n<tr valign=top><td>Параметры</td></tr>\n");
    for (const auto& row : rows)
        page += QStringLiteral("<tr><td class=l>%1</td><td class=v>%2</td></tr>\n").arg(row.first, row.second);
    return page + QStringLiteral("</table>\n") + after + QStringLiteral("</body></html>\n");
}

QString strikePage(const QStringList& strikes)
{
    QString page = QStringLiteral("<html><form><SELECT name=strike>");
    for (const QString& strike : strikes)
        page += QStringLiteral("<option value=1>") + strike + QStringLiteral("</option>");
    return page + QStringLiteral("</SELECT></form></html>\n");
}

} // namespace ExchangePages
