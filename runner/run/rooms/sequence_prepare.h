#pragma once
// Once the code is in: the sequences of sprites are built, each sequence's event bindings become
// methods in its "event_..." variables, and each moment's function name a method in its key's
// "event". False when a sprite's sequence cannot be read.
bool Sequence_Prepare();
