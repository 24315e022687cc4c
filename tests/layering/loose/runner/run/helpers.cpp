// Returns constant 0 from a source directly in run, in no subfolder.
int Fixture_Helper() { return 0; }
