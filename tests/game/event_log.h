// A recording listener on the game's event bus, for unit tests on the real game in this process:
// each named event gets a listener of its own (a built-in of the test, registered with the bus
// through add_listener as the controller), which logs the event and its arguments in order.
//
//   static game_harness::EventLog events({"block_hit", "game_end"});
//   events.Clear(); ... step ...; EXPECT_EQ(events.Names(), ...);
//
// The listeners stay registered for the process's one game; Clear forgets what was logged.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "game/game_ids.h"
#include "game/kvl/kvl.h"
#include "runner/core/function_table.h"
#include "tests/game/script_standins.h"

namespace game_harness {

class EventLog {
public:
    static constexpr int kMost = 16;

    explicit EventLog(std::initializer_list<const char*> events)
    {
        s_log = this;
        CInstance* game = VXKVL_FindInstance(obj::game_obj);
        const kvl::Value id = kvl::Get(kvl::Self(game), var::id);
        for (const char* event : events) {
            if (m_count >= kMost) break;
            const int slot = m_count++;
            m_names[slot] = event;
            const std::string builtin = "test_event_log_" + std::to_string(slot);
            int index = -1;
            if (!Code_Function_Find(builtin.c_str(), &index) || index < 0) {
                Function_Add(builtin.c_str(), ListenerOf(slot, std::make_integer_sequence<int, kMost>{}), -1, false);
                Code_Function_Find(builtin.c_str(), &index);
            }
            kvl::Script(game, game, scr::add_listener, {kvl::Value(event), id, kvl::Value(index)});
        }
    }
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    void Clear() { m_events.clear(); }
    const std::vector<Logged>& Events() const { return m_events; }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> out;
        for (const Logged& e : m_events) out.push_back(m_names[e.what]);
        return out;
    }
    int Count(const std::string& name) const
    {
        int n = 0;
        for (const Logged& e : m_events) n += m_names[e.what] == name;
        return n;
    }

private:
    template <int N>
    static void Listener(RValue&, CInstance*, CInstance*, int argc, RValue* args)
    {
        if (!s_log) return;
        std::vector<const RValue*> pointers;
        for (int i = 0; i < argc; ++i) pointers.push_back(&args[i]);
        s_log->m_events.push_back(LogArguments(N, argc, pointers.data()));
    }
    template <int... N>
    static TRoutine ListenerOf(int slot, std::integer_sequence<int, N...>)
    {
        static constexpr TRoutine table[] = {&Listener<N>...};
        return table[slot];
    }

    static inline EventLog* s_log = nullptr;
    std::string m_names[kMost];
    int m_count = 0;
    std::vector<Logged> m_events;
};

}  // namespace game_harness
