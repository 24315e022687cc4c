#pragma once

// Has the instance pool make ahead, on its helper thread, the memory `count` more instances take
// beyond what it holds free, so a room placing thousands finds its slots ready. Ids and the order
// instances are made in are untouched: only where their memory comes from is settled early.
void Instance_ReserveSlots(int count);
