/*
 * Table lookup on the type's low four bits; 7 to 15 give 0.
 */
#include "runner/vm/param_size.h"

int ParamSize(int type)
{
    static const int kSizes[7] = {8, 4, 4, 8, 4, 4, 4};
    int t = type & 0xF;
    return t < 7 ? kSizes[t] : 0;
}
