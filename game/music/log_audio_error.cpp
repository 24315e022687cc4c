// log_audio_error(code, detail): one numbered message about a broken song pack, kept while the
// sound test is on so its problems can be read on the board during play. The log keeps the
// first message since it was emptied (often the cause of the rest) and the nine newest.
#include "game/music/music_shared.h"

namespace {

using music::Value;

constexpr int kSoundTestSlot = 12;
constexpr size_t kLogLength = 10;

constexpr const char* kMessages[] = {
    "Clear groups should have 3 sounds",
    "Combo groups should have exactly 3 sounds",
    "Drop groups only support 1 sound and should be formatted as \"drop\":\"drop.ogg\"",
    "Missing audio",
    "Missing file",
    "Missing loop",
    "Missing move group",
    "Missing clear group",
    "Missing bpm",
    "Missing length",
    "Missing progression",
};
constexpr int kCodes = int(sizeof kMessages / sizeof kMessages[0]);

}  // namespace

KVL_SCRIPT(log_audio_error)
{
    KVL_FRAME();
    const Value settings = kvl::Get(kvl::Object(obj::game_obj), var::user_settings);
    if (!(kvl::Real(kvl::Slot(settings, kSoundTestSlot)) > 0.5)) return result;
    if (!music::Is(self, other, fn::instance_exists, {Value(int(obj::audio_obj))})) return result;
    const int code = kvl::Int(kvl::Arg(argc, args, 0));
    if (code < 0 || code >= kCodes) return result;

    // A detail may be a number (a pack can name a group by one): it is written as its text,
    // since adding a number to a string is an error.
    const Value& given = kvl::Arg(argc, args, 1);
    Value detail("");
    if (music::IsString(given)) detail = given;
    else if (!music::IsUndefined(given)) detail = kvl::Call(self, other, fn::string, {given});
    Value entry(kMessages[code]);
    entry += " ";
    entry += detail;
    entry += "\n\n";

    const Value log = kvl::Get(music::Audio(), var::error_log);
    kvl::Call(self, other, fn::ds_list_add, {log, entry});
    const int size = kvl::Int(kvl::Call(self, other, fn::ds_list_size, {log}));
    for (int k = size - int(kLogLength); k > 0; --k) kvl::Call(self, other, fn::ds_list_delete, {log, Value(1)});
    return result;
}

KVL_GLOBAL_SCRIPT(log_audio_error)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::log_audio_error, kvl::Method(&kvl_Script_log_audio_error, self));
    return result;
}
