// Builds object chunks for the reader tests: a file image whose offsets count from its first
// byte, with the OBJT body inside it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

struct ObjtObject {
    std::string name;
    int sprite = -1, visible = 1, solid = 0, depth = 0, persistent = 0, parent = -1, mask = -1;
    int usesPhysics = 0, sensor = 0, shape = 1, group = 0;
    float density = 0.5f, restitution = 0.1f, linearDamping = 0.1f, angularDamping = 0.1f;
    float friction = 0.2f;
    int awake = 1, kinematic = 0;
    std::vector<std::pair<float, float>> points;
    std::vector<std::tuple<int, int, int>> events;  // type, subtype, code index (-1: no action)
};

class ObjtFile {
public:
    // Objects by index; a missing entry (nullptr) leaves a gap.
    ObjtFile(const std::vector<const ObjtObject*>& objects, int version)
    {
        Put(0);
        Put(0);  // stands for the container header
        bodyStart = static_cast<uint32_t>(bytes.size());
        Put(static_cast<uint32_t>(objects.size()));
        std::vector<uint32_t> slots;
        for (size_t i = 0; i < objects.size(); ++i) slots.push_back(Put(0));
        bodySize = static_cast<uint32_t>(bytes.size()) - bodyStart;
        for (size_t i = 0; i < objects.size(); ++i)
            if (objects[i]) Patch(slots[i], WriteObject(*objects[i], version));
    }

    uint8_t* Body() { return bytes.data() + bodyStart; }
    uint8_t* File() { return bytes.data(); }

    std::vector<uint8_t> bytes;
    uint32_t bodyStart = 0;
    uint32_t bodySize = 0;

private:
    uint32_t Put(uint32_t v)
    {
        uint32_t at = static_cast<uint32_t>(bytes.size());
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return at;
    }
    uint32_t PutF(float f)
    {
        uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return Put(u);
    }
    void Patch(uint32_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    uint32_t PutString(const std::string& s)
    {
        Put(static_cast<uint32_t>(s.size()));
        uint32_t at = static_cast<uint32_t>(bytes.size());
        for (char c : s) bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(0);
        while (bytes.size() % 4) bytes.push_back(0);
        return at;
    }

    uint32_t WriteObject(const ObjtObject& o, int version)
    {
        uint32_t name = PutString(o.name);
        // Action records and event entries first, so the record can point at them.
        std::vector<std::vector<uint32_t>> lists(15);
        for (auto [type, subtype, code] : o.events) {
            uint32_t action = 0;
            if (code >= 0) {
                action = static_cast<uint32_t>(bytes.size());
                for (int w = 0; w < 8; ++w) Put(0);
                Put(static_cast<uint32_t>(code));
            }
            uint32_t entry = Put(static_cast<uint32_t>(subtype));
            Put(code >= 0 ? 1 : 0);
            Put(action);
            lists[static_cast<size_t>(type)].push_back(entry);
        }
        std::vector<uint32_t> listAt;
        for (auto& l : lists) {
            listAt.push_back(Put(static_cast<uint32_t>(l.size())));
            for (uint32_t e : l) Put(e);
        }
        uint32_t record = Put(name);
        for (int v : {o.sprite, o.visible, o.solid, o.depth, o.persistent, o.parent, o.mask}) Put(static_cast<uint32_t>(v));
        if (version >= 6) {
            Put(static_cast<uint32_t>(o.usesPhysics));
            Put(static_cast<uint32_t>(o.sensor));
            Put(static_cast<uint32_t>(o.shape));
            PutF(o.density);
            PutF(o.restitution);
            Put(static_cast<uint32_t>(o.group));
            PutF(o.linearDamping);
            PutF(o.angularDamping);
            Put(static_cast<uint32_t>(o.points.size()));
            if (version >= 9) {
                PutF(o.friction);
                Put(static_cast<uint32_t>(o.awake));
                Put(static_cast<uint32_t>(o.kinematic));
            }
            for (auto [x, y] : o.points) {
                PutF(x);
                PutF(y);
            }
        }
        Put(15);
        for (uint32_t at : listAt) Put(at);
        return record;
    }
};
