#pragma once
// Persona names through the client library's friends interface.
#include <cstdint>
#include <string>

// The user's own persona name, "Unknown" without the friends interface.
std::string Steam_Friends_GetPersonaName();
// Another account's persona name, answered by request id. A name the library knows already
// arrives as the Steam event "user_persona_name" carrying that same id; a name it must fetch
// first gets an id and no event.
double Steam_Friends_GetUserPersonaName(uint64_t steamId);
