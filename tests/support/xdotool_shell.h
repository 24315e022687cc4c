#pragma once
// Shell text for the tests' background xdotool commands, which find a window by its name.
#include <string>

namespace test_xdo {

// Sets $w to the first shown window whose name matches `pattern`, searching again for up to a
// minute. One search is not enough, even with --sync: a window that closes while xdotool walks
// the window tree (the game's own panels and the driver's come and go) ends that xdotool with an
// X error and no answer, and the keys meant for the window were never sent.
inline std::string FindShown(const std::string& pattern)
{
    return "w=; for i in $(seq 600); do w=$(xdotool search --onlyvisible --name '" + pattern +
           "' 2>/dev/null | head -1); [ -n \"$w\" ] && break; sleep 0.1; done; [ -n \"$w\" ]";
}

}  // namespace test_xdo
