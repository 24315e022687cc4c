#pragma once

// Has the instance pool make ahead, on its helper thread, the memory `count` more instances take
// beyond what it holds free, so a room placing thousands finds its slots ready. Ids and the order
// instances are made in are untouched: only where their memory comes from is settled early.
void Instance_ReserveSlots(int count);

// While one is open, the thread takes the slots of the next `count` instances it makes a batch
// at a time, each batch in one pass through the allocator's lock, instead of one pass each. What
// the run did not take goes back to the pool when it closes. Runs nest: the outermost closes.
class InstanceSlotRun {
public:
    explicit InstanceSlotRun(int count);
    ~InstanceSlotRun();
    InstanceSlotRun(const InstanceSlotRun&) = delete;
    InstanceSlotRun& operator=(const InstanceSlotRun&) = delete;

private:
    bool m_outer;
};
