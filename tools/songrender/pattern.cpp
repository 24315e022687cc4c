/*
 * Turns the text of melodic and drum patterns into step lists. ParsePattern splits a line at white
 * space, takes the loudness mark off each step and passes every stacked tone to ParseTone;
 * ParseDrumLine reads character by character. Results are built in locals and handed over only on
 * success, so a failed parse leaves the caller's output as it was.
 */
#include "tools/songrender/pattern.h"

#include <cctype>
#include <sstream>

namespace songrender {

namespace {

// Reads an optional "s", one to three digits, then octave marks: "s5'" gives scale degree 5 an
// octave up, and "0," the root an octave down.
bool ParseTone(const std::string& item, Pitch* out)
{
    size_t i = 0;
    Pitch p;
    if (i < item.size() && item[i] == 's') {
        p.scale = true;
        ++i;
    }
    size_t digits = i;
    int value = 0;
    // A fourth digit is left unread and then refused as an octave mark.
    while (i < item.size() && std::isdigit(static_cast<unsigned char>(item[i])) && i - digits < 3)
        value = value * 10 + (item[i++] - '0');
    if (i == digits) return false;
    // Scale degrees count from 1, chord tones from 0.
    if (p.scale && value == 0) return false;
    for (; i < item.size(); ++i) {
        if (item[i] == '\'') ++p.octave;
        else if (item[i] == ',') --p.octave;
        else return false;
    }
    if (p.octave < -3 || p.octave > 3) return false;
    p.index = value;
    *out = p;
    return true;
}

}  // namespace

bool ParsePattern(const std::string& text, std::vector<Step>* out, std::string* error)
{
    std::istringstream in(text);
    std::string token;
    std::vector<Step> steps;
    while (in >> token) {
        Step step;
        if (token == ".") {
            step.kind = Step::kRest;
        } else if (token == "-") {
            if (steps.empty()) {
                *error = "a pattern cannot begin with a hold";
                return false;
            }
            step.kind = Step::kHold;
        } else {
            step.kind = Step::kNotes;
            // The mark belongs to the whole step: "0+2'!" gives two tones and an accent of 20. A
            // lone "!" leaves an empty tone, which ParseTone refuses.
            if (token.back() == '!' || token.back() == '?') {
                step.accent = token.back() == '!' ? 20 : -25;
                token.pop_back();
            }
            size_t start = 0;
            while (true) {
                size_t plus = token.find('+', start);
                // A trailing "+" also yields an empty item and so an error.
                std::string item = token.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
                Pitch p;
                if (!ParseTone(item, &p)) {
                    *error = "bad step \"" + token + "\"";
                    return false;
                }
                step.pitches.push_back(p);
                if (step.pitches.size() > 8) {
                    *error = "more than 8 tones in step \"" + token + "\"";
                    return false;
                }
                if (plus == std::string::npos) break;
                start = plus + 1;
            }
        }
        steps.push_back(step);
        if (steps.size() > 4096) {
            *error = "a pattern has at most 4096 steps";
            return false;
        }
    }
    if (steps.empty()) {
        *error = "an empty pattern";
        return false;
    }
    *out = std::move(steps);
    return true;
}

bool ParseDrumLine(const std::string& text, int velocity, std::vector<int>* out, std::string* error)
{
    std::vector<int> v;
    for (char c : text) {
        // Spaces only group the steps for reading: "x... o..." has 8 steps.
        if (c == ' ') continue;
        if (c == '.') v.push_back(0);
        else if (c == 'x') v.push_back(velocity);
        else if (c == 'X') v.push_back(velocity + 20);
        else if (c == 'o') v.push_back(velocity - 30);
        else {
            *error = std::string("bad drum step '") + c + "'";
            return false;
        }
    }
    if (v.empty() || v.size() > 4096) {
        *error = "a drum line has 1 to 4096 steps";
        return false;
    }
    *out = std::move(v);
    return true;
}

}  // namespace songrender
