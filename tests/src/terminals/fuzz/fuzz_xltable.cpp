// libFuzzer target over the XlTable parser and the DDE table clients. The
// first input byte picks who reads the blocks (0 the table alone, 1 the
// orders client, 2 the deals client, 3 the parameters client); the rest is
// a run of blocks, each a u16 LE length and that many bytes (the last one
// takes what is left). Every cell of a table is read through its accessors;
// a cell count beyond rows x cols, a cell of an unknown type, a text longer
// than its length byte allows, or a record with a number that is not finite
// aborts the run.
#include <QtCore/QByteArray>
#include <QtCore/QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "ddedealsclient.h"
#include "ddeordersclient.h"
#include "ddeparamsclient.h"
#include "ddetable.h"

using namespace Velmora;

namespace {

const int MaxBlocks = 4;
// Cells read one by one per table, at most.
const qint64 MaxCellsRead = 4096;

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_xltable: %s\n", what);
        std::abort();
    }
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&)
{
}

void readAllCells(DdeTable& table)
{
    const qint64 claimed = table.rows() > 0 && table.cols() > 0 ? qint64(table.rows()) * table.cols() : 0;
    check(table.cellCount() >= 0 && table.cellCount() <= claimed, "more cells than rows x cols");
    const qint64 last = std::min(table.cellCount() + 2, std::min(claimed, MaxCellsRead));
    for (qint64 index = 0; index < last; ++index) {
        const int column = int(index % table.cols());
        const int row = int(index / table.cols());
        const int type = table.cellType(column, row);
        const QString text = table.text(column, row);
        const double number = table.number(column, row);
        if (index < table.cellCount()) {
            check(type == DdeTable::Number || type == DdeTable::Text, "a supplied cell of no type");
        } else {
            check(type == DdeTable::Missing && text.isEmpty() && number == 0.0, "a cell past the supplied ones");
        }
        check(text.size() <= 255, "a text longer than its length byte");
        check(type == DdeTable::Text || text.isEmpty(), "a number cell with a text");
        check(type == DdeTable::Number || number == 0.0, "a text cell with a number");
    }
    const int rows = table.rows();
    const qint64 before = table.cellCount();
    table.removeRow(0);
    if (rows > 0) {
        check(table.rows() == rows - 1, "removeRow left the row count");
        check(before - table.cellCount() <= std::max(table.cols(), 0) && table.cellCount() <= before,
              "removeRow took more than a row");
    }
}

void checkFinite(double value, const char* what)
{
    check(std::isfinite(value), what);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int reader = data[0] % 4;
    std::unique_ptr<DdeClient> client;
    if (reader == 1) {
        auto* orders = new DdeOrdersClient;
        QObject::connect(orders, &DdeOrdersClient::updated,
                         [](const OrderData& order) { checkFinite(order.price, "an order price not finite"); });
        client.reset(orders);
    } else if (reader == 2) {
        auto* deals = new DdeDealsClient;
        QObject::connect(deals, &DdeDealsClient::updated, [](const DealData& deal) {
            checkFinite(deal.price, "a deal price not finite");
            checkFinite(deal.qty, "a deal quantity not finite");
        });
        client.reset(deals);
    } else if (reader == 3) {
        auto* params = new DdeParamsClient;
        QObject::connect(params, &DdeParamsClient::updated, [](const ParamsData& sample) {
            checkFinite(sample.offer, "an offer not finite");
            checkFinite(sample.bid, "a bid not finite");
        });
        client.reset(params);
    }

    size_t at = 1;
    for (int i = 0; i < MaxBlocks && at < size; ++i) {
        size_t length = size - at;
        if (length >= 2) {
            length = std::min<size_t>(qFromLittleEndian<quint16>(data + at), size - at - 2);
            at += 2;
        }
        const QByteArray bytes(reinterpret_cast<const char*>(data + at), int(length));
        at += length;
        DdeTable table(bytes);
        if (client)
            client->process(&table);
        else
            readAllCells(table);
    }
    return 0;
}
