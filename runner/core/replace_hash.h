#pragma once
// The older generation's line breaks in message texts: "#" is a line feed and "\#" a "#".

// Rewrites the UTF-8 text in place (it never grows) and answers its length in code points. A
// game of the newer generation keeps its text as it is; a null text is 0.
int String_Replace_Hash(char* text, bool newGeneration);
