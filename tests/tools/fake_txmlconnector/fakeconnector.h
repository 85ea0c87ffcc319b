#ifndef FAKECONNECTOR_H
#define FAKECONNECTOR_H

#include <atomic>
#include <cstdint>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "transaqapi.h"

// The state behind the fake TRANSAQ connector. A file
// "fake_txmlconnector.script" beside the library scripts it for a process
// that cannot reach the control functions; the calls then also go, one a
// line, to "fake_txmlconnector.log" beside it, which ends with the counts
// of texts handed out and freed when the library goes.
//
// Script lines: "push TEXT", "reply ID TEXT", "noreply ID",
// "fail Initialize TEXT", "fail UnInitialize TEXT".
class FakeConnector
{
public:
    static FakeConnector& instance();
    ~FakeConnector();

    void log(const std::string& call);
    std::string calls();

    // A copy of `text` that only FreeMemory may release.
    char* handOut(const std::string& text);
    bool free(char* text);
    void counts(int32_t* handedOut, int32_t* freed, int32_t* strays);

    void setReply(const std::string& id, const char* reply);
    // The scripted reply for `id`, `<result success='true'/>` by default;
    // null for no reply.
    char* reply(const std::string& id);
    void addPush(const std::string& text);
    void setPushDelay(int microseconds);
    void fail(const std::string& function, const char* error);
    // The error text `function` is to return, null on success.
    char* failure(const std::string& function);

    void setCallback(TransaqCallback callback);
    // Starts pushing the scripted messages.
    void startPushes();
    void send(const std::string& text);
    // Lets the thread finish its pushes, or stops it after the current one.
    void join();
    void stop();
    int32_t delivered() const { return deliveries; }

    void reset();

private:
    FakeConnector();
    void readScript(const std::string& folder);
    void push(std::vector<std::string> texts);
    void run(std::vector<std::string> texts);

    std::mutex mutex;
    std::vector<std::string> log_;
    std::unique_ptr<std::ofstream> logFile;
    std::set<char*> live;
    int32_t handed = 0;
    int32_t released = 0;
    int32_t strays = 0;
    std::map<std::string, std::unique_ptr<std::string>> replies;
    std::map<std::string, std::string> failures;
    std::vector<std::string> pushes;
    int delayUs = 0;
    TransaqCallback callback = nullptr;

    std::mutex threadMutex;
    std::thread pusher;
    std::atomic<bool> stopping{false};
    std::atomic<int32_t> deliveries{0};
};

#endif // FAKECONNECTOR_H
