// Events: numbered handlers of an object, and the routines every event source runs them with.
// Dispatch keeps three rules: at most 32 events nest, the current object, type and number that
// scripts read are saved and restored around each event, and while a room change is pending
// most events are held back.
#pragma once

#include <cstdint>

struct RValue;
class CInstance;
class CCode;
class VXKVLException;
class CObjectKV;

enum : int {
    ev_create = 0,
    ev_destroy = 1,
    ev_alarm = 2,
    ev_step = 3,
    ev_collision = 4,
    ev_keyboard = 5,
    ev_mouse = 6,
    ev_other = 7,
    ev_draw = 8,
    ev_keypress = 9,
    ev_keyrelease = 10,
    ev_trigger = 11,
    ev_cleanup = 12,
    ev_gesture = 13,
    ev_pre_create = 14,
};
enum : int { ev_step_normal = 0, ev_step_begin = 1, ev_step_end = 2 };
// Subtypes of ev_other that the runner raises itself.
enum : int {
    ev_outside = 0,
    ev_boundary = 1,
    ev_game_start = 2,
    ev_game_end = 3,
    ev_room_start = 4,
    ev_room_end = 5,
    ev_no_more_lives = 6,
    ev_animation_end = 7,
    ev_end_of_path = 8,
    ev_no_more_health = 9,
    ev_outside_view0 = 40,
    ev_boundary_view0 = 50,
    ev_animation_update = 58,  // a skeleton was posed; its bones may be changed before the world transform
    ev_animation_event = 59,  // a skeleton animation's event fired; event_data holds its map
};
// The draw raised when the window changes size; no script constant names it.
enum : int { ev_window_resize = 65 };

constexpr int EVENT_TYPE_TIMELINE = 100000;  // a timeline moment runs under this pseudo type
constexpr int EVENT_NESTING_LIMIT = 32;

// Event tables are keyed by type in the high word and subtype in the low word.
inline int64_t Event_Key(int type, int subtype)
{
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(type)) << 32) |
                                static_cast<uint32_t>(subtype));
}
inline int Event_KeyType(int64_t key) { return static_cast<int>(static_cast<uint64_t>(key) >> 32); }
inline int Event_KeySubtype(int64_t key) { return static_cast<int>(static_cast<uint32_t>(key)); }

class CEvent {
public:
    CEvent() = default;
    ~CEvent() {}
    void Clear() {}
    bool Compile() { return true; }

    // Reads the code of an event entry's record (the words after the subtype).
    bool LoadFromChunk(const uint8_t* record, const uint8_t* base);
    // Runs the code for self and other with the legacy relative flag cleared.
    void Execute(CInstance* self, CInstance* other);

    CCode* m_code = nullptr;  // none in an empty event
    int32_t m_owner = -1;  // index of the object whose own table defined this event
    int32_t m_codeIndex = -1;  // the code index read from the game data, -1 none
};

// How an event's code is run: Code_Execute unless replaced (a benchmark or test handler).
using PFN_EventCodeRun = bool (*)(CInstance* self, CInstance* other, CCode* code, RValue* result, int argument);
extern PFN_EventCodeRun g_pfnEventCodeRun;
// What Perform_Event does with a script exception that leaves an event; the error module points
// it at its unhandled-exception path. The default reports the message on the debug console.
extern void (*g_pfnEventUncaught)(const VXKVLException& e);

extern int g_EventDepth;  // events running inside each other

void Perform_Event_Object_ASync(CInstance* self, CInstance* other, int object, int type, int subtype);
void Perform_Event(CInstance* self, CInstance* other, int type, int subtype);
void Perform_Event_Object(CInstance* self, CInstance* other, int object, int type, int subtype);
// Perform_Event(self, self, type, subtype) with the event of self's object already looked up:
// what a pass over one object's instances runs.
void Perform_Event_Found(CInstance* self, CEvent* ev, int type, int subtype);
void Perform_Event_All(int type, int subtype);

// A pass runs one object's event for each of its instances in a row. When the event is a compiled
// body run the usual way, the batch sets the current-event values once for the whole row and
// each instance costs little more than its call; bytecode likewise, its held rows run in one entry
// of the interpreter. Any other event goes through Perform_Event_Found for each instance. The
// effect is that of Perform_Event_Found per instance.
class SEventBatch {
public:
    SEventBatch(CEvent* ev, int type, int subtype);
    ~SEventBatch();
    SEventBatch(const SEventBatch&) = delete;
    SEventBatch& operator=(const SEventBatch&) = delete;

    void RunFor(CInstance* self);
    // RunFor for each instance of the object's own list in turn (those active and made before
    // the pass), the next node taken before the event can unlink the current one. One that
    // changed object during the pass, and still waits for its lists to follow, runs the event of
    // the object it is now. While the list's walk record holds (see active_walk.h) the instances
    // are not read for those tests, until a body makes a write that may change their outcome.
    void RunForList(CObjectKV* obj, uint64_t pass);

private:
    void RunBody(CInstance* inst);  // the compiled body as RunFor runs it, the tests made

    CEvent* m_event;
    void (*m_body)(CInstance* self, CInstance* other);
    // The compiled event's own loop of the held walk (see event_row.h), or null.
    CInstance* const* (*m_row)(CInstance* const* p, CInstance* const* end, uint64_t life, bool savedRelative,
                               bool fetch);
    // An event whose code is bytecode: the interpreter's row runs it (g_pfnCodeExecBytecodeRow).
    CCode* m_bytecode = nullptr;
    int m_type, m_subtype;
    int m_savedObject, m_savedType, m_savedNumber;
    bool m_savedRelative;
};
// Runs the parent's event of the object that defined the running event.
void Event_Inherited(CInstance* self, CInstance* other);

// The event of an object (own or inherited); owner is set to the object first and then to the
// object that defined the event (left unchanged when there is none).
CEvent* Find_Event(int object, int type, int subtype, int& owner);

// Readable names. Both share one buffer: a name stays valid until the next call.
const char* Get_Event_Name(int type, int subtype);
const char* Get_Event_Name_Short(int type, int subtype);
// The event's name in an error's heading: Get_Event_Name's, and "CleanUp Event" for the clean-up
// event, which that table leaves unnamed.
const char* Error_Event_Name(int type, int subtype);
const char* KeyToStr(int key);
const char* MouseToStr(int subtype);
const char* OtherToStr(int subtype);
const char* WebToStr(int subtype);
const char* StepToStr(int subtype);
