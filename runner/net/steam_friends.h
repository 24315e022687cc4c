#pragma once
// The overlay, persona names and the account facts, through the client library's friends,
// utils, apps and user interfaces.
#include <cstdint>
#include <string>

// The overlay's state follows the library's overlay callback from the start to the shut-down.
void Steam_Friends_Init();
void Steam_Friends_Shutdown();

// The user's own persona name, "Unknown" without the friends interface.
std::string Steam_Friends_GetPersonaName();
// Another account's persona name, answered by request id. A name the library knows already
// arrives as the Steam event "user_persona_name" carrying that same id; a name it must fetch
// first gets an id and no event.
double Steam_Friends_GetUserPersonaName(uint64_t steamId);

// Overlay dialogs 0 to 5: "Friends", "Community", "Players", "Settings", "OfficialGameGroup",
// "Achievements"; any other number opens nothing and answers 0.
double Steam_Friends_ActivateGameOverlay(int dialog);
double Steam_Friends_ActivateOverlayBrowser(const char* url);
double Steam_Friends_ActivateOverlayUser(const char* dialog, uint64_t steamId);
double Steam_Friends_ActivateOverlayStore(double appId);
double Steam_Friends_IsOverlayActive();
double Steam_Utils_IsOverlayEnabled();

std::string Steam_Apps_CurrentGameLanguage();
std::string Steam_Apps_AvailableGameLanguages();
double Steam_User_IsLoggedOn();
uint64_t Steam_User_GetSteamID();
double Steam_User_GetAccountID();
double Steam_Utils_GetAppId();
