#ifndef TRANSAQAPI_H
#define TRANSAQAPI_H

#include <cstdint>

class SharedLibrary;

// The functions of the TRANSAQ XML connector as the program calls them (C
// linkage, default calling convention). Texts cross as zero-terminated
// 8-bit strings; a text the connector hands out goes back to FreeMemory. A
// null result means success, and for SendCommand that there is no reply.
extern "C" {
typedef bool (*TransaqCallback)(char* text);

typedef char* (*TransaqInitialize)(const char* logFolder, int32_t level);
typedef char* (*TransaqUnInitialize)(void);
typedef char* (*TransaqSetLogLevel)(int32_t level);
typedef bool (*TransaqSetCallback)(TransaqCallback callback);
typedef char* (*TransaqSendCommand)(const char* command);
typedef bool (*TransaqFreeMemory)(char* text);
}

// The connector's function table.
struct TransaqApi
{
    TransaqInitialize initialize = nullptr;
    TransaqUnInitialize unInitialize = nullptr;
    TransaqSetLogLevel setLogLevel = nullptr;
    TransaqSetCallback setCallback = nullptr;
    TransaqSendCommand sendCommand = nullptr;
    TransaqFreeMemory freeMemory = nullptr;

    // Resolves the six functions in their order and stops at the first
    // that `library` lacks; the ones before it stay resolved. False when
    // one is missing.
    bool resolve(SharedLibrary& library);
};

#endif // TRANSAQAPI_H
