#ifndef FAKERECORD_H
#define FAKERECORD_H

#include <cstdint>
#include <string>

#include "faketrans2quikcontrol.h"

// A trade or an order owned by the fake while its callback runs; its
// address is the descriptor the library hands out.
struct FakeRecord
{
    // A text that may be null.
    struct Text
    {
        bool null = true;
        std::string bytes;
        void set(const char* text);
        const char* get() const { return null ? nullptr : bytes.c_str(); }
    };

    Text classCode;
    Text secCode;
    Text brokerRef;
    Text account;
    double number = 0;
    double orderNumber = 0;
    double price = 0;
    int32_t qty = 0;
    int32_t balance = 0;
    int32_t isSell = 0;
    int32_t status = 0;
    int32_t date = 0;
    int32_t time = 0;

    static FakeRecord of(const FakeTrans2QuikTrade& trade);
    static FakeRecord of(const FakeTrans2QuikOrder& order);
    // One line of trades.tsv, tab-separated: class code, date (yyyymmdd),
    // time (hhmmss), security code, trade number, order number, price,
    // quantity, "sell" or "buy", account, broker reference. A missing
    // account or reference is null. False for a blank line or a comment
    // ("#").
    static bool parse(const std::string& line, FakeRecord& record);

    intptr_t descriptor() const { return reinterpret_cast<intptr_t>(this); }
    static const FakeRecord* from(intptr_t descriptor) { return reinterpret_cast<const FakeRecord*>(descriptor); }
};

#endif // FAKERECORD_H
