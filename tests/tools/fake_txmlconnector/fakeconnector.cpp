#include "fakeconnector.h"

#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>

namespace {

const char kDefaultReply[] = "<result success='true'/>";

// The folder this library was loaded from.
std::string home()
{
    Dl_info info;
    if (!dladdr(reinterpret_cast<void*>(&FakeConnector::instance), &info) || !info.dli_fname)
        return std::string();
    char resolved[PATH_MAX];
    if (!realpath(info.dli_fname, resolved))
        return std::string();
    const std::string path(resolved);
    return path.substr(0, path.rfind('/'));
}

// The first word of `line` into `word`, the rest after one blank into `rest`.
void split(const std::string& line, std::string& word, std::string& rest)
{
    const size_t blank = line.find(' ');
    word = line.substr(0, blank);
    rest = blank == std::string::npos ? std::string() : line.substr(blank + 1);
}

} // namespace

FakeConnector& FakeConnector::instance()
{
    // Goes with the library, so that the log gets its last line.
    static FakeConnector connector;
    return connector;
}

FakeConnector::FakeConnector()
{
    readScript(home());
}

FakeConnector::~FakeConnector()
{
    stop();
    if (logFile) {
        std::lock_guard<std::mutex> lock(mutex);
        *logFile << "texts " << handed << " freed " << released << " strays " << strays << std::endl;
    }
}

void FakeConnector::readScript(const std::string& folder)
{
    std::ifstream script(folder + "/fake_txmlconnector.script");
    if (!script)
        return;
    logFile = std::make_unique<std::ofstream>(folder + "/fake_txmlconnector.log", std::ios::app);
    std::string line;
    while (std::getline(script, line)) {
        std::string word;
        std::string rest;
        split(line, word, rest);
        std::string name;
        std::string text;
        split(rest, name, text);
        if (word == "push")
            pushes.push_back(rest);
        else if (word == "reply")
            replies[name] = std::make_unique<std::string>(text);
        else if (word == "noreply")
            replies[name].reset();
        else if (word == "fail")
            failures[name] = text;
    }
}

void FakeConnector::log(const std::string& call)
{
    std::lock_guard<std::mutex> lock(mutex);
    log_.push_back(call);
    if (logFile)
        *logFile << call << std::endl;
}

std::string FakeConnector::calls()
{
    std::lock_guard<std::mutex> lock(mutex);
    std::string all;
    for (const std::string& call : log_) {
        all += call;
        all += '\0';
    }
    return all;
}

char* FakeConnector::handOut(const std::string& text)
{
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    std::lock_guard<std::mutex> lock(mutex);
    live.insert(copy);
    ++handed;
    return copy;
}

bool FakeConnector::free(char* text)
{
    std::string call;
    bool known = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        known = live.erase(text) == 1;
        if (known)
            ++released;
        else
            ++strays;
    }
    if (known) {
        log(std::string("FreeMemory ") + text);
        delete[] text;
    } else {
        log(text ? "FreeMemory (not handed out)" : "FreeMemory (null)");
    }
    return known;
}

void FakeConnector::counts(int32_t* handedOut, int32_t* freed, int32_t* strayFrees)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (handedOut)
        *handedOut = handed;
    if (freed)
        *freed = released;
    if (strayFrees)
        *strayFrees = strays;
}

void FakeConnector::setReply(const std::string& id, const char* reply)
{
    std::lock_guard<std::mutex> lock(mutex);
    replies[id] = reply ? std::make_unique<std::string>(reply) : nullptr;
}

char* FakeConnector::reply(const std::string& id)
{
    std::string text = kDefaultReply;
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto scripted = replies.find(id);
        if (scripted != replies.end()) {
            if (!scripted->second)
                return nullptr;
            text = *scripted->second;
        }
    }
    return handOut(text);
}

void FakeConnector::addPush(const std::string& text)
{
    std::lock_guard<std::mutex> lock(mutex);
    pushes.push_back(text);
}

void FakeConnector::setPushDelay(int microseconds)
{
    std::lock_guard<std::mutex> lock(mutex);
    delayUs = microseconds;
}

void FakeConnector::fail(const std::string& function, const char* error)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (error)
        failures[function] = error;
    else
        failures.erase(function);
}

char* FakeConnector::failure(const std::string& function)
{
    std::string text;
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto failed = failures.find(function);
        if (failed == failures.end())
            return nullptr;
        text = failed->second;
    }
    return handOut(text);
}

void FakeConnector::setCallback(TransaqCallback function)
{
    std::lock_guard<std::mutex> lock(mutex);
    callback = function;
}

void FakeConnector::startPushes()
{
    std::vector<std::string> texts;
    {
        std::lock_guard<std::mutex> lock(mutex);
        texts = pushes;
    }
    push(texts);
}

void FakeConnector::send(const std::string& text)
{
    push({text});
}

void FakeConnector::push(std::vector<std::string> texts)
{
    std::lock_guard<std::mutex> lock(threadMutex);
    if (pusher.joinable())
        pusher.join();
    stopping = false;
    pusher = std::thread(&FakeConnector::run, this, std::move(texts));
}

void FakeConnector::run(std::vector<std::string> texts)
{
    for (const std::string& text : texts) {
        TransaqCallback target = nullptr;
        int delay = 0;
        {
            std::lock_guard<std::mutex> lock(mutex);
            target = callback;
            delay = delayUs;
        }
        if (delay > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(delay));
        if (stopping)
            return;
        if (!target)
            continue;
        ++deliveries;
        target(handOut(text));
    }
}

void FakeConnector::join()
{
    std::lock_guard<std::mutex> lock(threadMutex);
    if (pusher.joinable())
        pusher.join();
}

void FakeConnector::stop()
{
    stopping = true;
    join();
}

void FakeConnector::reset()
{
    stop();
    std::lock_guard<std::mutex> lock(mutex);
    for (char* text : live)
        delete[] text;
    live.clear();
    log_.clear();
    handed = released = strays = 0;
    replies.clear();
    failures.clear();
    pushes.clear();
    delayUs = 0;
    callback = nullptr;
    deliveries = 0;
}
