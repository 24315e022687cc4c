// load_settings and save_settings: game_obj's seventeen settings slots and their two INI files,
// section "user_settings". "game_settings.ini" holds the machine's slots (full screen, volume,
// sound test) and is copied to its ".backup" before each write; the selected profile's
// "profiles/" + file-safe name + "_settings.ini" holds the rest and is moved to its ".backup"
// before each write. Without a profile the per-player slots are looked up in the game's file.
// A value read that the slot cannot hold (not a number at all, out of its range, a fraction where
// the slot counts) gives the slot its default, which goes back into the file it was read from.
#include <cmath>
#include <iterator>
#include <vector>

#include "game/players/player_files.h"

using namespace players;

namespace {

constexpr const char* kSection = "user_settings";

// What a slot can hold: a number from `low` to `high`, a whole one when `whole`.
struct Range {
    double low, high;
    bool whole;
};
constexpr Range kToggle{0, 1, true};
constexpr Range kShare{0, 1, false};  // the sliders
constexpr Range kPalette{0, 65535, true};  // past the list's end, swap_palette goes back to 0
constexpr Range kCorner{0, 3, true};  // the four corners of the next piece
constexpr Range kSpeed{0, 5, true};  // the six named speeds
constexpr Range kDelay{0, 10, true};  // sixtieths of a second
constexpr Range kSoundTest{-1, 1, true};  // -1 never set

struct Slot {
    int slot;
    const char* key;
    double fallback;
    Range range;
};

// The machine's slots, in the order they are read and written.
constexpr Slot kGameSlots[] = {
    {3, "fullscreen", 1, kToggle}, {10, "game_volume", 1, kShare}, {12, "soundtest", -1, kSoundTest}};
// The profile's slots, in the order they are read and written; "impossible" is read last and
// written only when set.
constexpr Slot kPlayerSlots[] = {
    {0, "color_palette", 0, kPalette},   {4, "next_block_location", 0, kCorner},
    {1, "preview_opacity", 0.5, kShare}, {2, "board_shake", 1, kToggle},
    {5, "move_speed", 3, kSpeed},        {6, "bloom_intensity", 1, kShare},
    {7, "ripple_effect", 1, kToggle},    {8, "particle_effect", 1, kToggle},
    {9, "flashing_effect", 1, kToggle},  {11, "precise_timer", 0, kToggle},
    {13, "rumble", 1, kToggle},          {14, "kb_das", 0, kDelay},
    {15, "gp_das", 4, kDelay},           {16, "impossible", 0, kToggle},
};

// NaN fails both comparisons, so it is never in range.
bool Holds(const Range& r, const Value& v)
{
    const int kind = KIND_RValue(&v);
    if (kind != VALUE_REAL && kind != VALUE_INT32 && kind != VALUE_INT64 && kind != VALUE_BOOL) return false;
    const double d = kvl::Real(v);
    return d >= r.low && d <= r.high && (!r.whole || d == std::floor(d));
}

constexpr int kImpossibleSlot = 16, kSoundTestSlot = 12;
// A settings file holds at most fourteen short keys: beyond this bound it is no file of the
// game's and is not read.
constexpr int kSettingsFileBound = 64 * 1024;

Value GameFile() { return Joined(kvl::Get(kvl::Global(), var::working_directory), "game_settings.ini"); }

// The selected profile's settings file; undefined without a profile, or for a current player
// that cannot name a file.
Value PlayerSettingsFile(CInstance* self, CInstance* other)
{
    const Value player = Game(var::current_player);
    if (IsUndefined(player)) return player;
    if (!IsPlayerName(self, other, player)) {
        Say(self, other, "settings: the current player's name cannot name a file; the profile's settings are not kept");
        return kvl::Undefined();
    }
    return PlayerFile(self, other, player, "_settings.ini");
}

Value SettingsSlot(int slot) { return kvl::Get(GameObj(), var::user_settings, slot); }

// The file's text, read no further than its bound; a file that cannot be read (too large, a
// folder) gives way to its backup, and no file at all to no text.
Value SettingsText(CInstance* self, CInstance* other, const Value& file)
{
    const Value bound(kSettingsFileBound);
    kvl::Script(self, other, scr::file_restore, {file, bound});
    const Value read = CopyToRead(self, other, file);
    Value text = kvl::Script(self, other, scr::load_file_buffer, {read, bound});
    if (!kvl::Text(text) && Exists(self, other, read) && !ReadsTheBackup(read, file)) {
        Say(self, other, InSaveFolder(file) + " cannot be read; its backup is read");
        text =
            kvl::Script(self, other, scr::load_file_buffer, {SecondCopy(self, other, file, kSettingsFileBound), bound});
    }
    return kvl::Text(text) ? text : Value("");
}

void Read(CInstance* self, CInstance* other, const Value& file, const Slot* begin, const Slot* end)
{
    kvl::Call(self, other, fn::ini_open_from_string, {SettingsText(self, other, file)});
    std::vector<const Slot*> mended;
    for (const Slot* s = begin; s != end; ++s) {
        Value v = kvl::Call(self, other, fn::ini_read_real, {Value(kSection), Value(s->key), Value(s->fallback)});
        if (!Holds(s->range, v)) {
            v = Value(s->fallback);
            mended.push_back(s);
        }
        kvl::Set(GameObj(), var::user_settings, v, s->slot);
    }
    kvl::Call(self, other, fn::ini_close);
    // The text was read apart from the file, so the defaults go back into the file itself: only a
    // file proper within its bound, which opening it reads whole.
    if (mended.empty() || !IsFile(self, other, file) || !Fits(self, other, file, kSettingsFileBound)) return;
    kvl::Call(self, other, fn::ini_open, {file});
    for (const Slot* s : mended)
        kvl::Call(self, other, fn::ini_write_real, {Value(kSection), Value(s->key), Value(s->fallback)});
    kvl::Call(self, other, fn::ini_close);
}

void Write(CInstance* self, CInstance* other, const Slot& s)
{
    kvl::Call(self, other, fn::ini_write_real, {Value(kSection), Value(s.key), SettingsSlot(s.slot)});
}

bool Holds(const Value& v, double n) { return kvl::Equal(v, Value(n)); }

// After a write: a first file leaves no backup (one found beside no file is stale), and a write
// that did not land (a link that leads out of the save folder or nowhere) keeps it and says so.
void Landed(CInstance* self, CInstance* other, const Value& file, bool had)
{
    const Value backup = Joined(file, ".backup");
    if (!IsFile(self, other, file))
        Say(self, other,
            InSaveFolder(file) + " could not be written" +
                (IsFile(self, other, backup) ? "; its backup keeps the last good copy" : ""));
    else if (!had) DeleteIfThere(self, other, backup);
}

}  // namespace

KVL_SCRIPT(load_settings)
{
    KVL_FRAME();
    const Value game = GameFile();
    Read(self, other, game, std::begin(kGameSlots), std::end(kGameSlots));
    const Value own = PlayerSettingsFile(self, other);
    Read(self, other, IsUndefined(own) ? game : own, std::begin(kPlayerSlots), std::end(kPlayerSlots));
    return result;
}

KVL_SCRIPT(save_settings)
{
    KVL_FRAME();
    const Value own = PlayerSettingsFile(self, other);
    if (!IsUndefined(own)) {
        const Value backup = Joined(own, ".backup");
        // The rename replaces the backup in one step, and leaves it when it fails.
        const bool had = IsFile(self, other, own);
        if (had) kvl::Call(self, other, fn::file_rename, {own, backup});
        if (Exists(self, other, own)) {
            // Still there: an unwritable file, or a folder, that no write would replace either.
            Say(self, other, InSaveFolder(own) + " could not be replaced; its backup keeps the last good copy");
        } else {
            kvl::Call(self, other, fn::ini_open, {own});
            for (const Slot& s : kPlayerSlots)
                if (s.slot != kImpossibleSlot) Write(self, other, s);
            if (Holds(SettingsSlot(kImpossibleSlot), 1))
                kvl::Call(self, other, fn::ini_write_real, {Value(kSection), Value("impossible"), Value(1)});
            kvl::Call(self, other, fn::ini_close);
            Landed(self, other, own, had);
        }
    }
    const Value game = GameFile();
    const bool had = IsFile(self, other, game);
    // The file is opened to keep the keys not written here: one beyond its bound, or a folder,
    // that could not be set aside on reading is neither copied nor opened.
    if ((had && !Fits(self, other, game, kSettingsFileBound)) || (!had && Exists(self, other, game))) {
        Say(self, other, InSaveFolder(game) + " cannot be read, so it is not written");
        return result;
    }
    // The copy replaces the backup whole, and leaves it when it fails.
    if (had) kvl::Call(self, other, fn::file_copy, {game, Joined(game, ".backup")});
    kvl::Call(self, other, fn::ini_open, {game});
    for (const Slot& s : kGameSlots) {
        // The sound test is written only once it has been switched on or off: -1 means never set.
        if (s.slot == kSoundTestSlot && !Holds(SettingsSlot(s.slot), 1) && !Holds(SettingsSlot(s.slot), 0)) continue;
        Write(self, other, s);
    }
    kvl::Call(self, other, fn::ini_close);
    Landed(self, other, game, had);
    return result;
}

KVL_GLOBAL_SCRIPT(load_settings)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::load_settings, kvl::Method(&kvl_Script_load_settings, self));
    kvl::Set(kvl::Global(), var::save_settings, kvl::Method(&kvl_Script_save_settings, self));
    return result;
}
