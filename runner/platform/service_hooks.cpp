/*
 * Answers the game's questions about the system around it, such as language, screen density,
 * network and kernel version, and opens web pages. Display answers come from the host that
 * MainWindow_Host returns, with fixed fallbacks when none is bound. Language and region are worked
 * out on the first call and kept for the process. A URL goes through a replaceable spawner, by
 * default a child process reaped by a detached thread. The achievement, cloud, analytics and
 * orientation calls have no effect and give fixed answers.
 */
#include "runner/platform/service_hooks.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "runner/core/console.h"
#include "runner/gfx/display.h"
#include "runner/platform/main_window.h"
#include "runner/platform/paths.h"
#include "runner/platform/shell_host.h"

extern char** environ;

namespace {

// The first locale setting the C library would use for messages.
const char* MessageLocale()
{
    // The order matters: LC_ALL overrides LC_MESSAGES, which overrides LANG. A variable set to
    // nothing counts as unset.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (v && *v) return v;
    }
    return "";
}

// Needs at least one argument, the program, which is looked up in PATH. True means the child was
// started, not that it succeeded.
bool SpawnDetached(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    // The pointers borrow from argv, which outlives the spawn call; the list must end with a null.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    // Some openers wait for the browser they start: reap it aside so the game never waits and no
    // zombie stays behind.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

// Built on first use and returned by reference, so SetUrlSpawner can replace it in place.
UrlSpawner& Spawner()
{
    static UrlSpawner spawner = SpawnDetached;
    return spawner;
}

// Each axis falls back by itself: a display that reports only a horizontal value still gives 96
// for the vertical one.
float DisplayDpi(bool vertical)
{
    IShellHost* host = MainWindow_Host();
    ShellDisplay d;
    if (host && host->GetDisplay(host->WindowDisplay(), &d)) {
        float dpi = vertical ? d.dpiY : d.dpiX;
        if (dpi > 0) return dpi;
    }
    return 96.0f;  // the desktop's customary resolution when the display does not say
}

}  // namespace

// "de_DE.UTF-8" gives "de". The test on the first letter also catches "C.UTF-8"; letters are not
// changed in case.
std::string LocaleLanguage(const char* locale)
{
    if (!locale) return "";
    std::string s = locale;
    // "C" and "POSIX" name no language.
    if (s.size() < 2 || s == "POSIX" || s[0] == 'C') return "";
    return s.substr(0, 2);
}

// "pt_BR.UTF-8" gives "BR", "ca_ES@valencia" gives "ES", and "en" gives an empty string.
std::string LocaleRegion(const char* locale)
{
    if (!locale) return "";
    const char* underscore = std::strchr(locale, '_');
    if (!underscore) return "";
    std::string region;
    for (const char* p = underscore + 1; *p && *p != '.' && *p != '@'; ++p) region += *p;
    return region;
}

std::string GetLanguageString()
{
    static std::string language = [] {
        // LANGUAGE lists the user's preferred languages in order.
        const char* list = std::getenv("LANGUAGE");
        // Only the first entry counts: "fr_CA:en" gives "fr_CA". Without a colon find returns npos
        // and the whole text is kept.
        std::string first = list && *list ? std::string(list).substr(0, std::string(list).find(':')) : "";
        std::string l = LocaleLanguage(first.c_str());
        if (l.empty()) l = LocaleLanguage(MessageLocale());
        return l.empty() ? std::string("en") : l;
    }();
    return language;
}

// LANGUAGE is not consulted, so with LANGUAGE=fr and LANG=de_DE, and no LC_ALL or LC_MESSAGES, the
// language is "fr" and the region "DE". It may be empty.
std::string GetRegionString()
{
    static std::string region = LocaleRegion(MessageLocale());
    return region;
}

float GetDPIX() { return DisplayDpi(false); }
float GetDPIY() { return DisplayDpi(true); }

// Sends nothing: true means that some IPv4 interface other than the loopback is up and running,
// not that a remote machine answers. A machine with IPv6 addresses alone gives false.
bool isInternetAvailable()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool connected = false;
    // An entry may have no address, so ifa_addr is tested before its family is read.
    for (ifaddrs* a = list; a && !connected; a = a->ifa_next)
        connected = a->ifa_addr && a->ifa_addr->sa_family == AF_INET && (a->ifa_flags & IFF_UP) &&
                    (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK);
    freeifaddrs(list);
    return connected;
}

// Reachable or directly connected come to the same here: an interface that leads off the machine.
bool GetIsNetworkConnected(bool) { return isInternetAvailable(); }

// One 1920x1080 display with 8 bits per sample at 96 dpi gives "1,(8, 96, 96, 1920, 1080)". A
// display the host cannot describe is skipped but still counted, so there may be fewer groups than
// the number in front.
std::string GetMonitorInfo()
{
    IShellHost* host = MainWindow_Host();
    const int count = host ? host->DisplayCount() : 0;
    std::string out = std::to_string(count < 0 ? 0 : count);
    for (int i = 0; i < count; ++i) {
        ShellDisplay d;
        if (!host->GetDisplay(i, &d)) continue;
        char part[96];
        std::snprintf(part, sizeof part, ",(%d, %d, %d, %d, %d)", d.bitsPerSample, int(d.dpiX), int(d.dpiY), d.bounds.w,
                      d.bounds.h);
        out += part;
    }
    return out;
}

// "6.1.25-generic" gives 6 * 16777216 + 1 * 4096 + 25 = 100667417. Parsing stops at the first part
// not followed by a dot, missing parts are 0, and null gives 0.
double PackSystemVersion(const char* release)
{
    long part[3] = {0, 0, 0};
    const char* p = release ? release : "";
    for (int i = 0; i < 3 && *p; ++i) {
        char* end = nullptr;
        part[i] = std::strtol(p, &end, 10);
        if (end == p) break;
        p = *end == '.' ? end + 1 : end;
        if (*end != '.') break;
    }
    // The second and third numbers keep only their low 12 bits, so neither spills into the part
    // above it.
    return double(part[0]) * 16777216.0 + double((part[1] << 12) & 0xFFFFFF) + double(part[2] & 0xFFF);
}

double GetVersionM()
{
    utsname u;
    return uname(&u) == 0 ? PackSystemVersion(u.release) : 0.0;
}

double GetDeviceM() { return -1.0; }
const char* GetCPUDetailsM() { return nullptr; }
double GetBrowserWidthM() { return double(g_DeviceWidth); }
double GetBrowserHeightM() { return double(g_DeviceHeight); }
std::string VXUDID() { return GetUDID(); }
int GetOrientation() { return 0; }

void OpenURL(const char* url)
{
    if (!url || !*url) return;
    // The address is one argument and the default spawner uses no shell, so "&" or a space reaches
    // xdg-open unchanged. The message appears only when the spawner reports failure.
    if (!Spawner()({"xdg-open", url})) dbg_csol->Output("Could not open %s\n", url);
}

// An empty spawner restores the default one, so Spawner() does not end up holding an empty
// function.
void SetUrlSpawner(UrlSpawner spawner) { Spawner() = spawner ? std::move(spawner) : UrlSpawner(SpawnDetached); }

void RestrictOrientation(bool, bool, bool, bool) {}
void LeaveRating(const char*, const char*, const char*, const char*) {}
void VXPowersaveEnable(bool) {}
void VXAnalyticsEvent(const char*) {}
void VXAnalyticsEventExt(const char*, int, const SKeyValueNumber*) {}

// The achievement calls keep no state: after Achievement_Login the status is still 0 and this
// still answers false.
bool AreOnlineAchievementsAvailable() { return false; }
const char* Achievement_PlayerID() { return "player"; }
int Achievement_LoginStatus() { return 0; }
void Achievement_Login() {}
void Achievement_Logout() {}
int Achievement_PostHiScore(int, const char*, int) { return 0; }
int Achievement_PostAchievement(int, const char*, float) { return 0; }
void Vexo_CacheAchievement(const char*, const void*) {}
void Vexo_ScoreAchievement(const char*, const void*) {}
void Vexo_IncrementAchievement(const char*, const void*) {}
void Achievement_Event(const char*) {}
void Achievement_Reset() {}
void Achievement_Show_Achievement() {}
void Achievement_Show(int, const char*, int) {}
void Achievement_Show_Leaderboard() {}
void Achievement_Load_Friends() {}
void Achievement_Load_Leaderboard(const char*, int, int, int) {}
void Achievement_Load_Pic(const char*) {}
void Achievement_Get_Info(const char*) {}
void Achievement_Load_Progress() {}
void Achievement_Send_Challenge(const char*, const char*, int, int, const char*) {}
void Achievement_Get_Challenges() {}
void Achievement_Show_Challenge_Notifications(int, int, int) {}
void Vexo_OF_StartDashboard() {}
void Vexo_OF_AddAchievement(const char*, const char*) {}
void Vexo_OF_AddLeaderboard(const char*, const char*, int) {}
void Vexo_OF_SendChallenge(const char*, const char*, const char*) {}
void Vexo_OF_SendInvite(const char*) {}
void Vexo_OF_SendSocial(const char*, const char*, const char*) {}
void Vexo_OF_SetURL(const char*) {}
std::string Vexo_OF_AcceptChallenge() { return ""; }
void Vexo_OF_SendChallengeResult(int, const char*) {}
// Neither cloud call uses its CloudDone argument, so a caller must not wait on it.
void Cloud_String_Save(const char*, const char*, CloudDone) {}
void Cloud_Synchronise(CloudDone) {}
