#pragma once
// Where sequences meet rooms, layers and object instances: the room's sequence layer, the
// sequence instance each sequence element plays, and what an instance asks of object instances.
void Sequences_Install();
// The sprites' sequences, then everything of the sequence module.
void Sequences_Finish();

// One frame of every sequence instance of the running room, after the layer effects' step and
// before the step events.
void Sequences_UpdateRoom();

class CSequenceInstance;
// One instance's event method (create, destroy, clean up and the others), paused or not.
void Sequences_InstanceEvent(CSequenceInstance* instance, int type, int subtype);
// The step, asynchronous system and broadcast message methods of the running room's playing
// instances, just before the object instances' events of the same kind.
void Sequences_PerformInstanceEvents(int type, int subtype);
