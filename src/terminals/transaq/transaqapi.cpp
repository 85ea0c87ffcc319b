#include "transaqapi.h"

#include "sharedlibrary.h"

bool TransaqApi::resolve(SharedLibrary& library)
{
    return library.resolve("Initialize", initialize) && library.resolve("UnInitialize", unInitialize)
        && library.resolve("SetLogLevel", setLogLevel) && library.resolve("SetCallback", setCallback)
        && library.resolve("SendCommand", sendCommand) && library.resolve("FreeMemory", freeMemory);
}
