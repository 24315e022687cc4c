// The credits page: no buttons; the roll is a table of headings (texts of the selected language,
// copied now) and lines (the names, blank lines between sections), read by the page as it
// scrolls at its idle speed of 5 pixels a second.
#include "game/screens/screen_kit.h"

using namespace screens;

namespace {

// create_main_menu.cpp opens this page by its own constant 12, and 9 is that menu's page number,
// so the numbers must change together.
constexpr int kCreditsMenuPage = 12, kCreditsBack = 9;
constexpr int kIdleSpeed = 5;

// The value is stored as a plain number in each entry handed to the page, so renumbering changes
// what the page reads.
enum Kind { heading = 0, line = 1 };
struct Entry {
    Kind kind;
    // The kind alone decides how this is used: a heading's text is looked up, a line's is shown as
    // written, so a key placed in a line would appear raw.
    const char* text;  // a heading's key, or a line's own text
};

// Every section ends with a blank line.
constexpr Entry kRoll[] = {
    {heading, "credits_developed_by"},
    {line, "The Olvantira runner and its own tools"},
    {line, ""},
    {heading, "credits_music_by"},
    {line, "songrender"},
    {line, "FluidSynth"},
    {line, "The MuseScore General SoundFont"},
    {line, ""},
    {heading, "credits_special_thanks"},
    {line, "Everyone who made a sound pack"},
    {line, "Everyone who reported a bug"},
    {line, "Our translators"},
    {line, "The palette makers"},
    {line, "The first players"},
    {line, "The speedrunners"},
    {line, "The marathon finishers"},
    {line, "The night-shift testers"},
    {line, "Our families"},
    {line, "You, for reading this far"},
    {line, ""},
    {heading, "credits_patreon_1"},
    {heading, "credits_patreon_2"},
    {line, "SDL"},
    {line, "Mesa"},
    {line, "FreeType"},
    {line, "cairo"},
    {line, "pixman"},
    {line, "libpng"},
    {line, "zlib"},
    {line, "libjpeg-turbo"},
    {line, "libogg"},
    {line, "libvorbis"},
    {line, "json-c"},
    {line, "libcurl"},
    {line, "libzip"},
    {line, "PCRE"},
    {line, "utf8proc"},
    {line, "Box2D"},
    {line, "GoogleTest"},
    {line, "Google Benchmark"},
    {line, "CMake"},
    {line, "Ninja"},
    {line, "GCC"},
    {line, "LLVM"},
    {line, "Clang"},
    {line, "GNU Binutils"},
    {line, "GNU C Library"},
    {line, "GNU Make"},
    {line, "GNU Bash"},
    {line, "GNU Coreutils"},
    {line, "Linux"},
    {line, "Debian"},
    {line, "X.Org"},
    {line, "Xvfb"},
    {line, "xdotool"},
    {line, "EGL"},
    {line, "OpenGL"},
    {line, "Vorbis"},
    {line, "Ogg"},
    {line, "pkg-config"},
    {line, "Git"},
    {line, "Python"},
    {line, "fontconfig"},
    {line, "libffi"},
    {line, "OpenSSL"},
    {line, "nghttp2"},
    {line, "Wayland"},
    {line, "libdrm"},
    {line, "LLVMpipe"},
    {line, "AddressSanitizer"},
    {line, "UndefinedBehaviorSanitizer"},
    {line, "clang-format"},
    {line, "GDB"},
    {line, "Valgrind"},
    {line, "ccache"},
    {line, "Expat"},
    {line, ""},
    {heading, "credits_secret_beta_testers"},
    {line, "The game harness"},
    {line, "The fixed clock"},
    {line, "The pinned seed"},
    {line, "The stored pictures"},
    {line, "The sanitizers"},
    {line, ""},
    {heading, "credits_fonts"},
    {line, "DejaVu Sans"},
    {line, ""},
    {heading, "credits_cool_scripts"},
    {line, "gamedata"},
    {line, "gameart"},
    {line, ""},
    {heading, "credits_kvs2"},
    {line, ""},
    {heading, "credits_thank_you"},
    {line, ""},
};
// Adding or removing an entry stops the build until this count is changed too, which is the
// reminder to check the page's scrolling.
static_assert(sizeof kRoll / sizeof kRoll[0] == 95, "the roll's length is what its page scrolls by");

}  // namespace

KVL_SCRIPT(create_credits_menu)
{
    KVL_FRAME();
    NewPage(self, other, kCreditsMenuPage, scr::credits_page_layout, kCreditsBack);
    const kvl::Target menu = Menu();
    // A fresh array on every build: entries are written by index, so reusing the old one would
    // leave stale entries at the end if the roll were ever shorter.
    kvl::Set(menu, var::game_credits, kvl::Call(self, other, fn::NewKVLArray));
    // Position, speed and the finished flag live on the menu object and outlast a visit, so they
    // are reset here for the roll to start from the top each time the page is built.
    kvl::Set(menu, var::page_scroll, Value(0));
    kvl::Set(menu, var::credits_speed, Value(kIdleSpeed));
    kvl::Set(menu, var::credits_finished, kvl::Bool(false));
    // Starts at -1 because the index is raised before each write: the first entry lands at 0 and
    // the last of the 95 at 94.
    int i = -1;
    for (const Entry& e : kRoll) {
        // Each entry needs its own array, since arrays are held by reference and a shared one
        // would make all rows show the last text. Slot 0 holds the kind and slot 1 the text, in
        // push order.
        Value entry = kvl::Call(self, other, fn::NewKVLArray);
        kvl::Call(self, other, fn::array_push, {entry, Value(int(e.kind))});
        // The lookup happens now, so a later change of language reaches the headings only when the
        // page is built again. An empty line's text is passed on as it is and keeps its place in
        // the roll as a blank row.
        kvl::Call(self, other, fn::array_push,
                  {entry, e.kind == heading ? Localized(self, other, e.text) : Value(e.text)});
        kvl::Set(menu, var::game_credits, entry, ++i);
    }
    return result;
}

KVL_GLOBAL_SCRIPT(create_credits_menu)
{
    KVL_FRAME();
    SCREENS_BIND(create_credits_menu);
    return result;
}
