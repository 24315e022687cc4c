/*
 * Turns instruction text into 32-bit words in two passes. AssembleBytecode hands lines to
 * Assembler::Line, which appends words and notes where labels and jumps stand; Finish then fills
 * in the jump distances, so a jump may name a label further down. The count of words emitted so
 * far serves as the current position throughout, which makes the order of pushes matter. Errors
 * travel as exceptions up to AssembleBytecode, which turns them into a message and false.
 */
#include "tools/gamedata/bytecode_asm.h"

#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>

namespace gamedata {

namespace {

// Shares the std::exception base with what std::stoll and its kin throw, so one handler takes
// both.
struct Fail : std::runtime_error {
    using std::runtime_error::runtime_error;
};

int TypeOf(const std::string& t)
{
    static const std::map<std::string, int> kTypes = {{"d", 0}, {"f", 1},  {"i", 2},   {"l", 3}, {"b", 4}, {"v", 5},
                                                      {"s", 6}, {"ds", 7}, {"del", 8}, {"u", 9}, {"e", 15}};
    auto it = kTypes.find(t);
    if (it == kTypes.end()) throw Fail("unknown type \"" + t + "\"");
    return it->second;
}

// Packs opcode (bits 24-31), second type (20-23), first type (16-19) and a 16-bit field. The
// second type sits above the first: add.i.v gives 0x0c520000.
uint32_t Word(int op, int typeA, int typeB, uint32_t low)
{
    return uint32_t(op) << 24 | uint32_t(typeB & 0xf) << 20 | uint32_t(typeA & 0xf) << 16 | (low & 0xffff);
}

long long Integer(const std::string& s)
{
    size_t used = 0;
    // Base 0 accepts 0x10 as 16 but also reads 010 as octal 8. Empty or out-of-range text makes
    // std::stoll throw; the check below rejects trailing characters, as in "12x".
    long long v = std::stoll(s, &used, 0);
    if (used != s.size()) throw Fail("\"" + s + "\" is not a number");
    return v;
}

// Keeps empty parts and returns at least one, so Line can read m[0] without a check.
std::vector<std::string> Split(const std::string& s, char c)
{
    std::vector<std::string> parts;
    std::string cur;
    for (char ch : s) {
        if (ch == c) {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += ch;
        }
    }
    parts.push_back(cur);
    return parts;
}

// State for one program. It refers to the caller's function and vector without owning them, so it
// must not outlive the call.
struct Assembler {
    const std::function<bool(const std::string&, int*)>& variable;
    std::vector<BytecodeUse>* unresolved;
    std::vector<uint32_t> words;
    std::map<std::string, size_t> labels;  // label -> word position
    struct Fix {
        size_t at;  // word position of the jump
        std::string label;
    };
    std::vector<Fix> fixes;

    int Target(const std::string& t)
    {
        static const std::map<std::string, int> kTargets = {
            {"self", -1},  {"other", -2},      {"all", -3},    {"noone", -4},     {"global", -5}, {"builtin", -6},
            {"local", -7}, {"container", -10}, {"scope", -11}, {"argument", -15}, {"static", -16}};
        auto it = kTargets.find(t);
        // Other targets must be numbers, such as an object index or an instance id.
        if (it != kTargets.end()) return it->second;
        return int(Integer(t));
    }

    int Slot(const std::string& s)
    {
        // A leading digit or minus means a literal slot, and the resolver is not asked.
        if (!s.empty() && (std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '-')) return int(Integer(s));
        int id = 0;
        if (variable && variable(s, &id)) return id;
        if (!unresolved) throw Fail("unknown variable \"" + s + "\"");
        // Byte position of the next word to be pushed: with three words out, it is 12.
        unresolved->push_back({s, uint32_t(words.size() * 4)});
        return 0;
    }

    // A variable reference: the word's low 16 bits (target) and the operand.
    void Reference(const std::string& arg, uint32_t* low, uint32_t* operand)
    {
        // Works on a copy so that errors can quote the operand as written. The prefix and suffix
        // come off before the split at the dot.
        std::string a = arg;
        bool reference = false, index = false;
        if (!a.empty() && a[0] == '&') {
            reference = true;
            a = a.substr(1);
        }
        if (a.size() > 2 && a.compare(a.size() - 2, 2, "[]") == 0) {
            index = true;
            a = a.substr(0, a.size() - 2);
        }
        // Splits at the last dot; an empty target is refused.
        const size_t dot = a.rfind('.');
        if (dot == std::string::npos || dot == 0) throw Fail("variable \"" + arg + "\" needs TARGET.SLOT");
        const std::string target = a.substr(0, dot);
        const int slot = Slot(a.substr(dot + 1));
        // The slot keeps 27 bits and the flags go above it: 28 reference, 29 target named in the
        // instruction, 30 instance id, 31 no index. So self.5 gives operand 0xa0000005 and low
        // 0xffff, while a stack target leaves bit 29 and low clear.
        uint32_t op = uint32_t(slot) & 0x07ffffffu;
        if (reference) op |= 1u << 28;
        if (!index) op |= 0x80000000u;
        *low = 0;
        if (target != "stack") {
            const int t = Target(target);
            // Ids from 100000 up do not fit in 16 bits, so the base is taken off and bit 30
            // records that: 100003 becomes low 3.
            if (t >= 100000) {
                op |= 1u << 30;
                *low = uint32_t(t - 100000) & 0xffff;
            } else {
                *low = uint32_t(t) & 0xffff;
            }
            op |= 1u << 29;
        }
        *operand = op;
    }

    void Jump(int op, const std::string& label, uint32_t extra = 0)
    {
        // Recorded before the push, so the position is that of the jump word itself. Its low 23
        // bits must stay zero until Finish fills them, so extra may use just the bits above.
        fixes.push_back({words.size(), label});
        words.push_back(uint32_t(op) << 24 | extra);
    }

    // The optional operands of a value instruction: a variant number (bits 8-11) and "u", the
    // unsigned flag of shift right.
    static uint32_t Variant(const std::vector<std::string>& tok)
    {
        uint32_t low = 0;
        // Starts after the mnemonic; "shr.i.i 1 u" gives 0x8100.
        for (size_t i = 1; i < tok.size(); ++i) {
            if (tok[i] == "u") low |= 0x8000u;
            else low |= (uint32_t(Integer(tok[i])) & 0xfu) << 8;
        }
        return low;
    }

    void Line(const std::string& raw)
    {
        // Without a semicolon, find returns npos and substr keeps the whole line.
        std::string line = raw.substr(0, raw.find(';'));
        std::istringstream in(line);
        std::vector<std::string> tok;
        for (std::string t; in >> t;) tok.push_back(t);
        if (tok.empty()) return;
        // A label stands for the next word emitted, whether its instruction follows on this line
        // or a later one. If a name is given twice, the later position holds for all its jumps.
        if (tok[0].back() == ':') {
            labels[tok[0].substr(0, tok[0].size() - 1)] = words.size();
            tok.erase(tok.begin());
            if (tok.empty()) return;
        }
        const std::vector<std::string> m = Split(tok[0], '.');
        const std::string& name = m[0];
        // Counts from the mnemonic, any label having been removed, so arg(1) is the first operand.
        auto arg = [&](size_t i) -> const std::string& {
            if (i >= tok.size()) throw Fail("\"" + tok[0] + "\" needs more operands");
            return tok[i];
        };
        // Counts the dotted suffixes: in conv.i.v, type(1) is i and type(2) is v.
        auto type = [&](size_t i) {
            return i < m.size() ? TypeOf(m[i]) : throw Fail("\"" + tok[0] + "\" needs a type");
        };
        if (name == "push") {
            // Bit 30 (0x40000000) in the first word says that operand words follow, so it must
            // match what is pushed after it. Undefined, del and the short form carry none; push.i
            // 7 gives 0x40020000, 7.
            const int t = type(1);
            if (t == 5) {
                uint32_t low, op;
                // Runs before the instruction word is pushed, so an unresolved name is recorded at
                // this instruction's position.
                Reference(arg(1), &low, &op);
                words.push_back(Word(0, 5, 0, low) | 0x40000000u);
                words.push_back(op);
            } else if (t == 15) {
                words.push_back(Word(0, 15, 0, uint32_t(Integer(arg(1)))));
            } else if (t == 9 || t == 8) {
                words.push_back(Word(0, t, 0, 0));
            } else if (t == 0) {
                const double d = std::stod(arg(1));
                uint64_t bits;
                // Copies the bit pattern, then emits the low half first: 1.5 gives the operands 0
                // and 0x3ff80000.
                std::memcpy(&bits, &d, 8);
                words.push_back(Word(0, 0, 0, 0) | 0x40000000u);
                words.push_back(uint32_t(bits));
                words.push_back(uint32_t(bits >> 32));
            } else if (t == 1) {
                const float f = std::stof(arg(1));
                uint32_t bits;
                std::memcpy(&bits, &f, 4);
                words.push_back(Word(0, 1, 0, 0) | 0x40000000u);
                words.push_back(bits);
            } else if (t == 3) {
                const uint64_t v = uint64_t(Integer(arg(1)));
                words.push_back(Word(0, 3, 0, 0) | 0x40000000u);
                words.push_back(uint32_t(v));
                words.push_back(uint32_t(v >> 32));
            } else {
                words.push_back(Word(0, t, 0, 0) | 0x40000000u);
                words.push_back(uint32_t(Integer(arg(1))));
            }
        } else if (name == "pushi") {
            // The value sits in the low 16 bits: -5 gives 0x040ffffb.
            words.push_back(Word(4, 15, 0, uint32_t(Integer(arg(1)))));
        } else if (name == "pushloc" || name == "pushglb" || name == "pushbltn") {
            const int op = name == "pushloc" ? 1 : name == "pushglb" ? 2 : 3;
            words.push_back(Word(op, 5, 0, 0) | 0x40000000u);
            // The same flags Reference sets for a plain slot without an index; here the opcode
            // picks the scope.
            words.push_back(uint32_t(Slot(arg(1))) | 0xa0000000u);
        } else if (name == "pop") {
            uint32_t low, op;
            // As in push.v, this must come before the push, because it supplies the low bits and
            // may record the position.
            Reference(arg(1), &low, &op);
            words.push_back(Word(5, type(1), type(2), low) | 0x40000000u);
            words.push_back(op);
        } else if (name == "popswap") {
            const uint32_t k = uint32_t(Integer(arg(1))) & 0xff;
            const uint32_t move = tok.size() > 2 ? uint32_t(Integer(arg(2))) : 0;
            // MOVE lands in bits 8-15 divided by four, its lowest two bits dropped: K 2 and MOVE 4
            // give 0x0102.
            words.push_back(Word(5, 15, type(1), (move << 6 & 0xff00) | k));
        } else if (name == "dup") {
            words.push_back(Word(6, type(1), 0, uint32_t(Integer(arg(1))) & 0x7fff));
        } else if (name == "dupswap") {
            const uint32_t c = uint32_t(Integer(arg(1))) & 0x7ff, mm = uint32_t(Integer(arg(2))) & 0xf;
            // Bit 15 tells this form from plain dup, whose count is masked to stay below it. C 2
            // and M 1 give 0x8802.
            words.push_back(Word(6, type(1), 0, 0x8000 | mm << 11 | c));
        } else if (name == "popz") {
            words.push_back(Word(30, type(1), 0, 0));
        } else if (name == "conv") {
            words.push_back(Word(7, type(1), type(2), Variant(tok)));
        } else if (name == "neg" || name == "not") {
            words.push_back(Word(name == "neg" ? 17 : 18, type(1), 0, Variant(tok)));
        } else if (name == "cmp") {
            static const std::map<std::string, int> kKinds = {{"lt", 1}, {"le", 2}, {"eq", 3},
                                                              {"ne", 4}, {"ge", 5}, {"gt", 6}};
            auto it = kKinds.find(arg(1));
            // A kind that is not in the table must be a number. It goes in bits 8-11, so cmp.i.i
            // lt gives 0x15220100.
            const int kind = it != kKinds.end() ? it->second : int(Integer(arg(1)));
            words.push_back(Word(21, type(1), type(2), uint32_t(kind) << 8));
        } else if (name == "b" || name == "bt" || name == "bf") {
            Jump(name == "b" ? 22 : name == "bt" ? 23 : 24, arg(1));
        } else if (name == "pushenv") {
            // Bit 23 marks the struct form and lies just above the jump distance.
            Jump(26, arg(1), m.size() > 1 && m[1] == "struct" ? 0x800000u : 0);
        } else if (name == "popenv") {
            // The exit form has no label, so it bypasses Jump and leaves nothing for Finish.
            if (m.size() > 1 && m[1] == "exit") words.push_back(Word(27, 0, 15, 0));
            else Jump(27, arg(1));
        } else if (name == "call") {
            // The text gives the id first, but the argument count goes in the instruction word and
            // the id in the operand.
            words.push_back(Word(25, 2, 0, uint32_t(Integer(arg(2)))) | 0x40000000u);
            words.push_back(uint32_t(Integer(arg(1))));
        } else if (name == "callv") {
            words.push_back(Word(25, 5, 0, uint32_t(Integer(arg(1)))));
        } else if (name == "ret") {
            words.push_back(Word(28, type(1), 0, 0));
        } else if (name == "exit") {
            words.push_back(Word(29, 0, 0, 0));
        } else if (name == "break") {
            // Break words carry the short type: no operand follows them.
            words.push_back(0xff0f0000u | (uint32_t(Integer(arg(1))) & 0xffff));
        } else if (name == "breakpoint") {
            words.push_back(0xffff0000u);
        } else if (name == "word") {
            // Puts raw hex words into the program without interpreting them.
            words.push_back(uint32_t(std::stoul(arg(1), nullptr, 16)));
            if (tok.size() > 2) words.push_back(uint32_t(std::stoul(arg(2), nullptr, 16)));
        } else {
            // What is left must be a two-type operation; names outside this table are errors.
            const std::map<std::string, int> kBinary = {{"mul", 8},  {"div", 9},  {"rem", 10}, {"mod", 11},
                                                        {"add", 12}, {"sub", 13}, {"and", 14}, {"or", 15},
                                                        {"xor", 16}, {"shl", 19}, {"shr", 20}};
            auto it = kBinary.find(name);
            if (it == kBinary.end()) throw Fail("unknown instruction \"" + tok[0] + "\"");
            words.push_back(Word(it->second, type(1), type(2), Variant(tok)));
        }
    }

    void Finish()
    {
        for (const Fix& f : fixes) {
            auto it = labels.find(f.label);
            if (it == labels.end()) throw Fail("unknown label \"" + f.label + "\"");
            // Distance in words from the jump itself, kept as 23-bit two's complement: a jump at
            // word 10 to a label at 4 is -6, stored as 0x7ffffa.
            const int64_t offset = int64_t(it->second) - int64_t(f.at);
            words[f.at] |= uint32_t(offset) & 0x7fffffu;
        }
    }
};

}  // namespace

bool AssembleBytecode(const std::string& text, std::vector<uint32_t>& words, std::string& error,
                      const std::function<bool(const std::string&, int*)>& variable,
                      std::vector<BytecodeUse>* unresolved)
{
    Assembler a{variable, unresolved, {}, {}, {}};
    int lineNo = 0;
    try {
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            ++lineNo;
            a.Line(line);
        }
        // Zero means that no single line is to blame, so errors from Finish are reported without a
        // line number.
        lineNo = 0;
        a.Finish();
    } catch (const std::exception& e) {
        error =
            lineNo ? "bytecode line " + std::to_string(lineNo) + ": " + e.what() : std::string("bytecode: ") + e.what();
        return false;
    }
    // Reached on success alone, so a failed call leaves the caller's words as they were. Entries
    // already added to unresolved stay.
    words = std::move(a.words);
    return true;
}

}  // namespace gamedata
