#include "alfadirectserver.h"

#include "unavailablealfadirectserver.h"

AlfaDirectServer::~AlfaDirectServer() = default;

std::unique_ptr<AlfaDirectServer> AlfaDirectServer::create()
{
    // The terminal runs on Windows only; here nothing answers.
    return std::make_unique<UnavailableAlfaDirectServer>();
}
