#ifndef FAKETXMLCONNECTOR_H
#define FAKETXMLCONNECTOR_H

#include <QList>
#include <QString>

#include "faketxmlconnectorcontrol.h"
#include "sharedlibrary.h"

// A fake TRANSAQ connector in the folder it is built in, with its control
// functions. The test holds the library open, so its state outlives every
// Transaq that loads and unloads it.
class FakeTxmlConnector
{
public:
    // The whole connector, and the one built without SetCallback.
    static FakeTxmlConnector& whole();
    static FakeTxmlConnector& withoutCallback();

    bool isValid() const { return m_valid; }
    QString errorString() const { return m_error; }
    // The folder that holds the library.
    QString folder() const { return m_folder; }
    QString library() const { return m_file; }

    void reset();
    // The reply to the command `id`; a null reply for none.
    void setReply(const char* id, const char* reply);
    void addPush(const QByteArray& text);
    void setPushDelay(int microseconds);
    // "Initialize" or "UnInitialize" returns `error` (null: succeeds).
    void fail(const char* function, const char* error);
    void send(const QByteArray& text);
    void waitIdle();
    // The calls as the library got their bytes.
    QList<QByteArray> calls() const;
    // The calls other than FreeMemory.
    QList<QByteArray> commands() const;
    int handedOut() const;
    int freed() const;
    // FreeMemory calls with a text not handed out or freed already.
    int strays() const;
    int delivered() const;

private:
    explicit FakeTxmlConnector(const QString& file);
    void counts(int* handed, int* freed, int* strays) const;

    QString m_file;
    QString m_folder;
    SharedLibrary m_library;
    bool m_valid = false;
    QString m_error;
    FakeTxmlReset m_reset = nullptr;
    FakeTxmlSetReply m_setReply = nullptr;
    FakeTxmlAddPush m_addPush = nullptr;
    FakeTxmlSetPushDelay m_setPushDelay = nullptr;
    FakeTxmlFail m_fail = nullptr;
    FakeTxmlSend m_send = nullptr;
    FakeTxmlWaitIdle m_waitIdle = nullptr;
    FakeTxmlCalls m_calls = nullptr;
    FakeTxmlCounts m_counts = nullptr;
    FakeTxmlDelivered m_delivered = nullptr;
};

#endif // FAKETXMLCONNECTOR_H
