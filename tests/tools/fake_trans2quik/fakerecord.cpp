#include "fakerecord.h"

#include <cstdlib>
#include <vector>

void FakeRecord::Text::set(const char* text)
{
    null = text == nullptr;
    bytes = text ? text : "";
}

namespace {

// What trades and orders share.
template <typename Source>
FakeRecord common(const Source& from)
{
    FakeRecord r;
    r.classCode.set(from.classCode);
    r.secCode.set(from.secCode);
    r.brokerRef.set(from.brokerRef);
    r.account.set(from.account);
    r.number = from.number;
    r.price = from.price;
    r.qty = from.qty;
    r.isSell = from.isSell;
    r.date = from.date;
    r.time = from.time;
    return r;
}

} // namespace

FakeRecord FakeRecord::of(const FakeTrans2QuikTrade& trade)
{
    FakeRecord r = common(trade);
    r.orderNumber = trade.orderNumber;
    return r;
}

FakeRecord FakeRecord::of(const FakeTrans2QuikOrder& order)
{
    FakeRecord r = common(order);
    r.balance = order.balance;
    r.status = order.status;
    return r;
}

bool FakeRecord::parse(const std::string& text, FakeRecord& record)
{
    std::string line = text;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    if (line.empty() || line[0] == '#')
        return false;
    std::vector<std::string> cells;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type tab = line.find('\t', start);
        cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            break;
        start = tab + 1;
    }
    auto cell = [&cells](std::size_t i) { return i < cells.size() ? cells[i] : std::string(); };
    auto number = [&cell](std::size_t i) { return std::strtod(cell(i).c_str(), nullptr); };
    record = FakeRecord();
    record.classCode.set(cell(0).c_str());
    record.date = static_cast<int32_t>(std::strtol(cell(1).c_str(), nullptr, 10));
    record.time = static_cast<int32_t>(std::strtol(cell(2).c_str(), nullptr, 10));
    record.secCode.set(cell(3).c_str());
    record.number = number(4);
    record.orderNumber = number(5);
    record.price = number(6);
    record.qty = static_cast<int32_t>(std::strtol(cell(7).c_str(), nullptr, 10));
    record.isSell = cell(8) == "sell" || cell(8) == "S" ? 1 : 0;
    if (cells.size() > 9)
        record.account.set(cells[9].c_str());
    if (cells.size() > 10)
        record.brokerRef.set(cells[10].c_str());
    return true;
}
