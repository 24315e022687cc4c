#pragma once
// Bytecode from text, one instruction a line (";" starts a comment, "name:" a label):
//   push.d 1.5   push.f 2.5   push.i 7   push.l 9   push.b 1   push.s 3 (string table)
//   push.ds 0 (debugger string)   push.e -5 (short)   pushi -5   push.u (undefined)
//   push.v TARGET.SLOT   pushloc SLOT   pushglb SLOT   pushbltn ROW
//   pop.v.T TARGET.SLOT (reference on top)   pop.i.T TARGET.SLOT (value on top)
//   popswap.T K MOVE   dup.T N   dupswap.T C M   popz.T   conv.A.B
//   add.A.B sub mul div rem mod and or xor shl shr   neg.T not.T   cmp.A.B KIND (lt le eq ne ge gt
//   or a number)   the value instructions take an optional variant number, shr also "u"
//   b L   bt L   bf L   call ID ARGC   callv ARGC   pushenv L   pushenv.struct L   popenv L
//   popenv.exit   ret.T   exit   break SUB   breakpoint   word HEX [HEX]
// Types: d f i l b v s ds del u e (0 1 2 3 4 5 6 7 8 9 15). A variable TARGET is self, other,
// all, noone, global, builtin, local, stack (the target is popped), a number (-16 to -1, an
// object index, an instance id); "&" before it marks a reference read, "[]" after the slot an
// index popped from the stack. A SLOT is a number or a name the caller resolves.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gamedata {

// A use of a variable the caller could not resolve: its slot is left 0 for the loader to patch
// through the VARI chunk's chain, which names the instruction at byte `at`.
struct BytecodeUse {
    std::string name;
    uint32_t at;
};

// Words of the program; false with a message naming the line on error. `variable` turns a slot
// name into its id (absent: numbers only); with `unresolved`, names it does not know are
// recorded there instead of failing.
bool AssembleBytecode(const std::string& text, std::vector<uint32_t>& words, std::string& error,
                      const std::function<bool(const std::string&, int*)>& variable = nullptr,
                      std::vector<BytecodeUse>* unresolved = nullptr);

}  // namespace gamedata
