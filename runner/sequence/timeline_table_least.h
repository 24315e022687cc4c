#pragma once
// The timeline table's names, in the least form error reports and the resource object need until
// the timeline module keeps its assets: no timeline has a name yet.

int TimeLine_Number();
// The timeline's name, or null when no timeline has that index.
const char* TimeLine_Name(int index);
