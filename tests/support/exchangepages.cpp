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

QString daySelect(const QList<QDate>& days)
{
    QString select = QStringLiteral("<select name=date class=sel onchange=\"fChDate()\">\n");
    for (const QDate& day : days)
        select += QStringLiteral("<option value=\"%1\">%2</option>\n")
                      .arg(day.toString(QStringLiteral("yyyyMMdd")), day.toString(QStringLiteral("dd.MM.yyyy")));
    return select + QStringLiteral("</select>\n");
}

QString statisticsPage(const QString& nav, const QList<QStringList>& rows, const QList<QDate>& days)
{
    QString page = QStringLiteral("<html><body>\n");
    if (!days.isEmpty())
        page += daySelect(days);
    page += nav + QStringLiteral("<table class=outer><tr><td>\n<table class=stat>\n<tr><th>#</th><th>Nick</th></tr>\n");
    for (const QStringList& cells : rows) {
        page += QStringLiteral("<tr valign=top>");
        for (const QString& cell : cells)
            page += QStringLiteral("<td>") + cell + QStringLiteral("</td>");
        page += QStringLiteral("</tr>\n");
    }
    return page + QStringLiteral("</table>\n</td></tr>\n</table>\n</body></html>\n");
}

QStringList statisticsRow(const QString& nick, const QString& startDate, const QString& deposit, const QString& dayDeals)
{
    return { QStringLiteral("1"), QStringLiteral("50%"), QStringLiteral("<a href=\"#\"><b>%1</b></a>").arg(nick),
             QStringLiteral("broker"), startDate, deposit, dayDeals, QStringLiteral("1,5"), QStringLiteral("1 500"),
             QStringLiteral("2.5"), QStringLiteral("2 500"), QStringLiteral("-") };
}

QString dealsPage(const QList<QStringList>& rows, const QList<QDate>& days)
{
    QString page = QStringLiteral("<html><body>\n") + daySelect(days)
        + QStringLiteral("<table class=deals>\n<TR><TH>Time</TH><TH>Ticker</TH></TR>\n");
    for (const QStringList& cells : rows) {
        page += QStringLiteral("<tr>");
        for (const QString& cell : cells)
            page += QStringLiteral("<td class=c>") + cell + QStringLiteral("</td>");
        page += QStringLiteral("</tr>\n");
    }
    return page + QStringLiteral("</table>\n</body></html>\n");
}

QString closedDealsPage()
{
    return QStringLiteral("<html><body>\n<p>Информация о сделках доступен только для данного участника</p>\n"
                          "</body></html>\n");
}

} // namespace ExchangePages
