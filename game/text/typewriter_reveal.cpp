// In-line events a typewriter fires when its reveal reaches them, registered by name, and the
// fade-in that starts (or restarts) a reveal at the first character of the state's page.
#include "game/text/glint_typewriter.h"

using namespace glint;

namespace {

std::string ScriptName(const Value& script) { return Str(Fn(fn::script_get_name, {script})); }

}  // namespace

// Ties an event name to a script index. The script is validated before its name is asked for, and
// the map is written last, so a refused call leaves the events as they were.
KVL_SCRIPT(glint_add_autotype_event)
{
    KVL_FRAME();
    Value name = kvl::Arg(argc, args, 0);
    const Value& script = kvl::Arg(argc, args, 1);
    if (!Initialised()) {
        Error("Glint:\nglint_add_event() should be called after initialising Glint.\n ", false);
        return Return(result, kvl::Undefined());
    }
    // Undefined is let through on purpose: further down it is replaced by the script's own name.
    if (!IsString(name) && !IsUndefined(name)) {
        Error("Glint:\nEvent names should be strings.\n(Input to script was \"" + Str(name) + "\")\n ", false);
        return Return(result, kvl::Undefined());
    }
    if (!IsReal(script)) {
        Error("Glint:\nScripts should be numerical script indices e.g. glint_add_event(\"example\", your_script);\n"
              "(Input to script was \"" + Str(name) + "\")\n ",
              false);
        return Return(result, kvl::Undefined());
    }
    if (!kvl::Truthy(Fn(fn::script_exists, {script}))) {
        Error("Glint:\nScript (" + Str(script) + ") doesn't exist!\n ", false);
        return Return(result, kvl::Undefined());
    }
    // An event tag shares the bracket syntax with colours and effects, which would win.
    if (MapHas(G(var::__glint_colours), name)) {
        Debug("Glint: WARNING! Event name \"" + Str(name) + "\" has already been defined as a colour");
        return Return(result, kvl::Undefined());
    }
    if (MapHas(G(var::__glint_effects), name)) {
        Debug("Glint: WARNING! Event name \"" + Str(name) + "\" has already been defined as an effect");
        return Return(result, kvl::Undefined());
    }
    // An event registered without a name is called by its script's name, so the tag in the text is
    // then that name.
    if (IsUndefined(name) || Str(name).empty()) name = Value(ScriptName(script).c_str());
    Value events = G(var::__glint_autotype_events);
    Value earlier = MapGet(events, name);
    // glint_init stores "pause" and "delay" with undefined, so registering either gives no
    // warning, and ScriptName is given nothing but a real index.
    if (IsReal(earlier))
        Debug("Glint: WARNING! Overwriting event [" + Str(name) + "] tied to script " + ScriptName(earlier) + "()");
    MapSet(events, name, script);
    return Return(result, kvl::Undefined());
}

// Starts or restarts a reveal, then rewinds the event bookkeeping that StartReveal does not touch.
// An undefined speed is refused before any element is opened.
KVL_SCRIPT(glint_autotype_fade_in)
{
    KVL_FRAME();
    const Value& speed = kvl::Arg(argc, args, 1);
    if (IsUndefined(speed)) {
        Error("Glint:\nglint_autotype_fade_in() has had its arguments changed. Please review your code\n ", false);
        return Return(result, kvl::Undefined());
    }
    Reveal r;
    if (!OpenReveal(self, other, argc, args, 4, &r)) return Return(result, kvl::Undefined());
    StartReveal(r, speed, kvl::Arg(argc, args, 2), kvl::Arg(argc, args, 3), true);
    const Value page = r.Page();
    Value lastEvent = At(page, page_event_start), lastCharacter = At(page, page_first);
    // Both markers name the last item already handled, so they start one before the page. With a
    // first event of 3 and a first character of 40 they become 2 and 39, which leaves event 3 and
    // character 40 still to come.
    lastEvent -= 1;
    lastCharacter -= 1;
    Put(r.state, typewriter_last_event, lastEvent);
    Put(r.state, typewriter_last_character, lastCharacter);
    const int events = kvl::Length(At(r.state, typewriter_events_done));
    // A new array of the same length, all false, lets events that fired in an earlier run fire
    // again. The length was fixed when the state was made, from the element's event count.
    Put(r.state, typewriter_events_done, NewArray(events, kvl::Bool(false)));
    return Return(result, kvl::Undefined());
}

GLINT_BIND(glint_add_autotype_event)
GLINT_BIND(glint_autotype_fade_in)
