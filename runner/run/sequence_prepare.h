#pragma once
// Once the code is in: each sequence's event bindings become methods in its "event_..."
// variables, and each moment's function name a method in its key's "event".
bool Sequence_Prepare();
