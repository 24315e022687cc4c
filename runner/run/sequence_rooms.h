#pragma once
// Where sequences meet rooms, layers and object instances: the room's sequence layer, the
// sequence instance each sequence element plays, and what an instance asks of object instances.
void Sequences_Install();
// The sprites' sequences, then everything of the sequence module.
void Sequences_Finish();

// One frame of every sequence instance of the running room, after the layer effects' step and
// before the step events.
void Sequences_UpdateRoom();
