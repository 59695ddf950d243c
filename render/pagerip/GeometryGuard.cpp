#include "render/pagerip/GeometryGuard.h"

#include <string>
#include <vector>

#include "render/pagerip/NumberLimits.h"

namespace render::pagerip {
namespace {

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool StartsNumber(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-';
}

bool InNumber(char c) {
    return StartsNumber(c) || c == 'e' || c == 'E';
}

// How many numbers a command takes; -1 for letters that are no command.
int Arguments(char command) {
    switch (command) {
        case 'F':
        case 'H':
        case 'h':
        case 'V':
        case 'v':
            return 1;
        case 'M':
        case 'm':
        case 'L':
        case 'l':
            return 2;
        case 'S':
        case 's':
        case 'Q':
        case 'q':
            return 4;
        case 'C':
        case 'c':
            return 6;
        case 'A':
        case 'a':
            return 7;
        case 'Z':
        case 'z':
            return 0;
        default:
            return -1;
    }
}

// The current point as MuPDF's path keeps it: drawing before the first move is ignored (with
// a warning), and a close goes back to where the figure started.
struct Pen {
    bool started = false;
    double x = 0;
    double y = 0;
    double startX = 0;
    double startY = 0;
};

// Takes one command with its numbers `v` (as many as it needs); false when a number, or a
// point the command makes, is not Drawable.
bool Draw(char command, const double* v, Pen& pen) {
    const bool relative = command >= 'a' && command <= 'z';
    const double ox = relative ? pen.x : 0;
    const double oy = relative ? pen.y : 0;
    double made[6] = {};  // the points the command makes, x and y in turn, the last its end
    size_t count = 0;
    const auto point = [&](double x, double y) {
        made[count++] = x;
        made[count++] = y;
    };
    size_t numbers = 0;  // of `v` that are coordinates or lengths
    switch (command) {
        case 'F':
            return true;  // a fill rule, read as an integer
        case 'Z':
        case 'z':
            if (pen.started) {
                pen.x = pen.startX;
                pen.y = pen.startY;
            }
            return true;
        case 'M':
        case 'm':
        case 'L':
        case 'l':
            point(ox + v[0], oy + v[1]);
            numbers = 2;
            break;
        case 'H':
        case 'h':
            point(ox + v[0], pen.y);
            numbers = 1;
            break;
        case 'V':
        case 'v':
            point(pen.x, oy + v[0]);
            numbers = 1;
            break;
        case 'C':
        case 'c':
            point(ox + v[0], oy + v[1]);
            point(ox + v[2], oy + v[3]);
            point(ox + v[4], oy + v[5]);
            numbers = 6;
            break;
        case 'S':
        case 's':
        case 'Q':
        case 'q':
            point(ox + v[0], oy + v[1]);
            point(ox + v[2], oy + v[3]);
            numbers = 4;
            break;
        case 'A':
        case 'a':
            // Radii and rotation, two flags read as integers, the end point.
            if (!Drawable(v[0]) || !Drawable(v[1]) || !Drawable(v[2])) {
                return false;
            }
            point(ox + v[5], oy + v[6]);
            break;
        default:
            return true;
    }
    for (size_t k = 0; k < numbers; ++k) {
        if (!Drawable(v[k])) {
            return false;
        }
    }
    for (size_t k = 0; k < count; ++k) {
        if (!Drawable(made[k])) {
            return false;
        }
    }
    const bool move = command == 'M' || command == 'm';
    if (move || pen.started) {
        pen.x = made[count - 2];
        pen.y = made[count - 1];
    }
    if (move) {
        pen.started = true;
        pen.startX = pen.x;
        pen.startY = pen.y;
    }
    return true;
}

}  // namespace

size_t GeometryCut(std::string_view geometry) {
    // MuPDF reads each number from where its token starts, up to a zero byte.
    const std::string text(geometry);
    // Tokens as MuPDF splits them: single letters, and runs of number characters.
    std::vector<size_t> tokens;
    for (size_t s = 0; s < text.size();) {
        if (IsLetter(text[s])) {
            tokens.push_back(s++);
        } else if (StartsNumber(text[s])) {
            tokens.push_back(s);
            while (s < text.size() && InNumber(text[s])) {
                ++s;
            }
        } else {
            ++s;
        }
    }
    // MuPDF's command loop: a turn that does not move on would repeat forever.
    const size_t n = tokens.size();
    size_t i = 0;
    char old = 0;
    Pen pen;
    double v[7];
    while (i < n) {
        const size_t start = i;
        char command = text[tokens[i]];
        if (StartsNumber(command)) {
            command = old;
        } else {
            ++i;
        }
        const int needed = Arguments(command);
        if (needed < 0) {
            if (old == command) {
                ++i;
            }
        } else if (i + size_t(needed) <= n) {
            for (int k = 0; k < needed; ++k) {
                v[k] = AtofAt(text.c_str() + tokens[i + size_t(k)]).value;
            }
            if (!Draw(command, v, pen)) {
                return tokens[start];
            }
            i += size_t(needed);
        }
        old = command;
        if (i == start) {
            return tokens[start];
        }
    }
    return std::string_view::npos;
}

size_t PointsCut(std::string_view points) {
    // MuPDF's loop over the points of a segment, with MuPDF's own number reader, on the value
    // as it would see it (up to a zero byte).
    const std::string text(points);
    const char* const begin = text.c_str();
    const auto skipBlanks = [](const char*& s) {
        while (*s == ' ' || *s == '\t' || *s == '\r' || *s == '\n') {
            ++s;
        }
    };
    const char* s = begin;
    const char* lastTurn = begin;
    bool lastWhole = true;  // the point read in the turn before had both its numbers
    while (*s != 0) {
        const char* const turn = s;
        while (*s == ' ') {
            ++s;
        }
        if (*s == 0) {
            return size_t(turn - begin);  // blanks only: MuPDF would read past the end
        }
        const char* const start = s;
        int numbers = 0;
        bool drawable = true;
        for (int k = 0; k < 2 && *s != 0; ++k) {
            skipBlanks(s);
            const ReadNumber number = StrtofAt(s);
            if (number.end != s) {
                ++numbers;
                drawable = drawable && Drawable(number.value);
            }
            s = number.end;
            skipBlanks(s);
            if (*s == ',') {
                ++s;
            }
        }
        if (s == start) {
            // Cut before the stall, and before a point it left with a number missing.
            return size_t((lastWhole ? turn : lastTurn) - begin);
        }
        if (!drawable) {
            return size_t(turn - begin);
        }
        lastTurn = turn;
        lastWhole = numbers == 2;
    }
    return std::string_view::npos;
}

}  // namespace render::pagerip
