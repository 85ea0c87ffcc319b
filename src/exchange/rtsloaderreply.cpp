#include "rtsloaderreply.h"

RtsLoaderReply::Instruments::~Instruments()
{
    qDeleteAll(entries);
}

RtsLoaderReply::Statistics::~Statistics()
{
    qDeleteAll(entries);
}

RtsLoaderReply::Deals::~Deals()
{
    qDeleteAll(entries);
}

RtsLoaderReply::RtsLoaderReply(int type)
    : type(type)
{
}

RtsLoaderReply::~RtsLoaderReply()
{
    release();
}

void RtsLoaderReply::release()
{
    delete instruments;
    instruments = nullptr;
    delete info;
    info = nullptr;
    delete rates;
    rates = nullptr;
    delete days;
    days = nullptr;
    delete statistics;
    statistics = nullptr;
    delete deals;
    deals = nullptr;
}
