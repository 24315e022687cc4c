// Returns constant 0 from a scratch folder beside drawing and rooms, including nothing.
int Fixture_Scratch() { return 0; }
