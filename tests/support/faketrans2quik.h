#ifndef FAKETRANS2QUIK_H
#define FAKETRANS2QUIK_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "faketrans2quikcontrol.h"
#include "sharedlibrary.h"

// The fake Trans2QUIK library in a terminal folder of its own, with its
// control functions. The program loads the library once per process, so
// every test of a process shares the one folder.
class FakeTrans2Quik
{
public:
    // The shared one; its folder holds the library from the first call on.
    static FakeTrans2Quik& instance();

    // False (with the reason in errorString) when the library could not be
    // copied or lacks a control function.
    bool isValid() const { return m_valid; }
    QString errorString() const { return m_error; }
    // The terminal folder, without a trailing separator.
    QString folder() const { return m_dir.path(); }
    // Where the build puts the fake.
    static QString builtLibrary();
    // Copies the built fake into `folder` as the terminal's library.
    static bool copyInto(const QString& folder);

    // Back to a disconnected terminal: no calls, results, callbacks or
    // trades file.
    void reset();
    void force(const char* function, int result);
    void setOnline(bool online);
    // The library calls so far, one entry each, as the library got their
    // bytes ("CONNECT /folder", "SUBSCRIBE_TRADES null null").
    QList<QByteArray> calls() const;
    void sendTrade(const FakeTrans2QuikTrade& trade);
    void sendOrder(const FakeTrans2QuikOrder& order);
    void sendStatus(int event);
    bool waitIdle(int timeoutMs = 10000);
    int delivered() const;
    // Writes trades.tsv beside the library, one line per entry.
    bool writeTrades(const QStringList& lines);

    // A trade with everything set: SPBFUT RIM3 no. 123456789012 of order
    // 987654 at 23.05.2013 10:05:01, a sale of 2 at 146250 on SPBFUT00123,
    // reference ABC/xyz.
    static FakeTrans2QuikTrade sampleTrade();

private:
    FakeTrans2Quik();
    bool fail(const QString& why);

    QTemporaryDir m_dir;
    SharedLibrary m_library;
    bool m_valid = false;
    QString m_error;
    FakeTrans2QuikReset m_reset = nullptr;
    FakeTrans2QuikForce m_force = nullptr;
    FakeTrans2QuikSetOnline m_setOnline = nullptr;
    FakeTrans2QuikCalls m_calls = nullptr;
    FakeTrans2QuikSendTrade m_sendTrade = nullptr;
    FakeTrans2QuikSendOrder m_sendOrder = nullptr;
    FakeTrans2QuikSendStatus m_sendStatus = nullptr;
    FakeTrans2QuikWaitIdle m_waitIdle = nullptr;
    FakeTrans2QuikDelivered m_delivered = nullptr;
};

#endif // FAKETRANS2QUIK_H
