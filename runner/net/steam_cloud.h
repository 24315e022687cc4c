#pragma once
// Cloud files, their shares and their publication to the Workshop, and screenshots handed to
// the client library's screenshot library. Results are 1/0 unless noted; share and publish
// results are reported on the debug console only.
#include <optional>
#include <string>

// A name a script or the network gives for a file: refused when it is absolute or climbs with
// "..", so that it cannot name anything outside the folders it is meant for.
bool Steam_NameStaysInside(const char* name);
// A local file's path: in the save area when it is there, else among the game's own files;
// empty when neither holds it.
std::string Steam_FindLocalFile(const char* name);

void Steam_RemoteStorage_Init();
void Steam_RemoteStorage_Shutdown();
double Steam_RemoteStorage_IsCloudEnabledForApp();
double Steam_RemoteStorage_IsCloudEnabledForAccount();
double Steam_RemoteStorage_FilePersisted(const char* name);
double Steam_RemoteStorage_GetQuotaTotal();
double Steam_RemoteStorage_GetQuotaFree();
// Writes up to length bytes of the text (never more than it holds), synced to every platform.
double Steam_RemoteStorage_FileWrite(const char* name, const char* text, double length);
double Steam_RemoteStorage_FileWriteFile(const char* name, const char* localName);
// The file's bytes, or none when it is missing, empty or shrank while being read.
std::optional<std::string> Steam_RemoteStorage_FileRead(const char* name);
double Steam_RemoteStorage_FileDelete(const char* name);
double Steam_RemoteStorage_FileExists(const char* name);
double Steam_RemoteStorage_FileSize(const char* name);
double Steam_RemoteStorage_FileShare(const char* name);
// Shares the file (and the preview, when named), then publishes them: 1 when started.
double Steam_RemoteStorage_PublishWorkshopFile(const char* fileName, const char* previewName, const char* title,
                                               const char* description);

void Steam_Screenshots_Init();
void Steam_Screenshots_Shutdown();
// 1 once per request the client made, else 0.
double Steam_Screenshots_IsScreenshotRequested();
// The screenshot's handle, or -1 when the file is not found.
double Steam_Screenshots_SendScreenshotToSteam(const char* fileName, double width, double height);
