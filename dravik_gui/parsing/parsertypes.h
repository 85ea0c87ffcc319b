#ifndef PARSERTYPES_H
#define PARSERTYPES_H

#include <QtCore/QMetaType>

// Role of one report column.
enum Parameters : int {
    Unnecessary = 0,
    Date = 1,
    Time = 2,
    DateTime = 3,
    Operation = 4,
    Price = 5,
    Volume = 6,
    SignedVolume = 7,
    BuyVolume = 8,
    SellVolume = 9,
    Ticker = 10,
    Account = 11,
    OrderNum = 12,
    TradeNum = 13,
    PointValue = 14
};

// Kinds of format settings kept by the parser.
enum formatType : int {
    DateFormat = 0,
    TimeFormat = 1,
    DateTimeFormat = 2,
    Delimiter = 3,
    NoFormat = 4,
    SideWords = 5,
    SkipLines = 6
};

// Error argument of Parser::sgnlError.
enum parseErrors : int { NoParseError = 0, LineParseError = 1 };

// Report kinds.
enum statementFormats : int {
    GenericText = 0,
    MetaQuotesStatement = 1,
    MetaTrader5Statement = 2,
    ReportByAccount = 3,
    ExecutionReport = 4,
    OtchetPoStatement = 5,
    SectionedBrokerReport = 6,
    OtkritieReport = 7,
    FortseReport = 8,
    CsvFile = 9,
    BcsReport = 10,
    AccountVatDealTable = 11,
    SettlementDealTable = 12,
    KitFinanceReport = 13,
    FinamReport = 14,
    ZerichReport = 15,
    ZerichStatement = 16,
    PsbReport = 17,
    TradesPage = 18,
    CusipTradeExport = 19,
    BreadcrumbReport = 20,
    ClosedPositionList = 22,
    EnglishCsvTradeList = 23,
    PositionList = 25
};

Q_DECLARE_METATYPE(Parameters)
Q_DECLARE_METATYPE(formatType)
Q_DECLARE_METATYPE(parseErrors)
Q_DECLARE_METATYPE(statementFormats)

#endif // PARSERTYPES_H
