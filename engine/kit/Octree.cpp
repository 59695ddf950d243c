/*
 * Reduces a picture's colours to a small palette by sorting them into a tree that branches on one
 * bit of red, green and blue per level. OctreeQuantize unpacks rows into colours and joins equal
 * neighbours into runs, and Octree adds each run to the sums of the leaf it reaches. When there
 * are more leaves than the limit, the deepest branches are folded into leaves, which bounds the
 * tree however many colours arrive. The sums become averages only in WritePalette, after the last
 * run.
 */
#include "engine/kit/Octree.h"

#include <algorithm>
#include <array>
#include <vector>

namespace engine::kit {

namespace {

// Marks an absent node. 0 cannot serve, as it is the index of the first node made.
constexpr int32_t kNone = -1;
constexpr int kMaxColourBits = 8;

// A colour as the tree reads it: fourth byte, red, green, blue from the high byte down.
using PackedColour = uint32_t;

PackedColour Pack(const Rgbq& c) {
    return uint32_t(c.reserved) << 24 | uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue;
}

// The sums of a branch stay zero until Reduce folds its children into it. Links are indices into
// nodes_ rather than pointers, because the vector may move its elements when it grows.
struct Node {
    uint64_t pixels = 0;
    uint64_t red = 0;
    uint64_t green = 0;
    uint64_t blue = 0;
    uint64_t fourth = 0;
    std::array<int32_t, 8> child{kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone};
    // Next older branch of the same level, in a list headed by reducible_. Leaves are in no list.
    int32_t nextReducible = kNone;
    bool leaf = false;
};

class Octree {
public:
    Octree(int colourBits, int leafLimit) : colourBits_(colourBits), leafLimit_(leafLimit) {
        reducible_.fill(kNone);
    }

    // Adds `count` pixels of one colour, then reduces the tree back under the leaf limit.
    void Add(PackedColour colour, uint64_t count) {
        if (root_ == kNone) {
            root_ = NewNode(0);
        }
        const unsigned red = (colour >> 16) & 0xFF;
        const unsigned green = (colour >> 8) & 0xFF;
        const unsigned blue = colour & 0xFF;
        int32_t node = root_;
        // Level 0 reads bit 7. Red 200, green 100 and blue 50 have top bits 1, 0, 0, which is
        // child 4; their next bits 1, 1, 0 lead to child 6. The walk can end above colourBits_, at
        // a branch that was folded earlier.
        for (int level = 0; !nodes_[size_t(node)].leaf; ++level) {
            const int shift = 7 - level;
            const unsigned index =
                ((red >> shift) & 1) << 2 | ((green >> shift) & 1) << 1 | ((blue >> shift) & 1);
            int32_t next = nodes_[size_t(node)].child[index];
            if (next == kNone) {
                next = NewNode(level + 1);
                // The parent is indexed afresh here, since NewNode may have moved the nodes.
                nodes_[size_t(node)].child[index] = next;
            }
            node = next;
        }
        Node& leaf = nodes_[size_t(node)];
        leaf.pixels += count;
        leaf.red += count * red;
        leaf.green += count * green;
        leaf.blue += count * blue;
        leaf.fourth += count * (colour >> 24);
        // The sums are already in, so folding the new leaf loses nothing. A branch with a single
        // child trades one leaf for another and leaves the count as it was, so one fold may not be
        // enough.
        while (leafCount_ > leafLimit_) {
            if (!Reduce()) {
                break;
            }
        }
    }

    // Writes the leaves in depth-first order, children 0 to 7, at most `capacity` of them.
    int WritePalette(Rgbq* table, int capacity) const {
        // The tree may hold 16 leaves when fewer entries are wanted; those past the capacity are
        // left out, not merged.
        int written = 0;
        if (root_ != kNone) {
            Walk(root_, table, capacity, written);
        }
        return written;
    }

private:
    int32_t NewNode(int level) {
        int32_t id;
        if (!free_.empty()) {
            id = free_.back();
            free_.pop_back();
            // A reused slot still holds its old sums and links until this reset.
            nodes_[size_t(id)] = Node{};
        } else {
            id = int32_t(nodes_.size());
            nodes_.emplace_back();
        }
        if (level == colourBits_) {
            nodes_[size_t(id)].leaf = true;
            ++leafCount_;
        } else {
            nodes_[size_t(id)].nextReducible = reducible_[size_t(level)];
            reducible_[size_t(level)] = id;
        }
        return id;
    }

    // Folds the newest node of the deepest level that has one into a single leaf.
    bool Reduce() {
        // No branch lies deeper than the level found here, so the children of the folded node are
        // all leaves and can be released without unlinking them from a reducible list.
        int level = colourBits_ - 1;
        while (level > 0 && reducible_[size_t(level)] == kNone) {
            --level;
        }
        if (level < 0 || reducible_[size_t(level)] == kNone) {
            return false;
        }
        const int32_t id = reducible_[size_t(level)];
        Node& node = nodes_[size_t(id)];
        reducible_[size_t(level)] = node.nextReducible;
        int children = 0;
        for (int32_t& c : node.child) {
            if (c == kNone) {
                continue;
            }
            const Node& child = nodes_[size_t(c)];
            node.pixels += child.pixels;
            node.red += child.red;
            node.green += child.green;
            node.blue += child.blue;
            node.fourth += child.fourth;
            free_.push_back(c);
            c = kNone;
            ++children;
        }
        node.leaf = true;
        // The children go and the node itself becomes a leaf: folding three children lowers the
        // count by two.
        leafCount_ -= children - 1;
        return true;
    }

    void Walk(int32_t id, Rgbq* table, int capacity, int& written) const {
        const Node& node = nodes_[size_t(id)];
        if (node.leaf) {
            if (written < capacity) {
                // A leaf has received at least one pixel, so n is not zero. The division drops the
                // fraction: reds 10 and 13 average to 11.
                const uint64_t n = node.pixels;
                table[written] = Rgbq{uint8_t(node.blue / n), uint8_t(node.green / n),
                                      uint8_t(node.red / n), uint8_t(node.fourth / n)};
                ++written;
            }
            return;
        }
        for (int32_t c : node.child) {
            if (c != kNone) {
                Walk(c, table, capacity, written);
            }
        }
    }

    int colourBits_;
    int leafLimit_;
    int leafCount_ = 0;
    int32_t root_ = kNone;
    std::vector<Node> nodes_;
    std::vector<int32_t> free_;
    std::array<int32_t, kMaxColourBits> reducible_{};
};

// Colour of every pixel of one stored row, as the tree reads it.
void ReadRow(const Image& image, int y, const std::array<PackedColour, 256>& lookup,
             std::vector<PackedColour>& row) {
    const int width = image.Width();
    const uint8_t* src = image.Row(y);
    switch (image.Bpp()) {
        case 24:
            for (int x = 0; x < width; ++x, src += 3) {
                row[size_t(x)] = uint32_t(src[2]) << 16 | uint32_t(src[1]) << 8 | src[0];
            }
            break;
        case 8:
            for (int x = 0; x < width; ++x) {
                row[size_t(x)] = lookup[src[x]];
            }
            break;
        default:
            for (int x = 0; x < width; ++x) {
                row[size_t(x)] = lookup[image.PixelIndex(x, y)];
            }
            break;
    }
}

}  // namespace

int OctreeQuantize(const Image& image, int colourCount, int colourBits, Rgbq* table) {
    if (!image.IsValid() || table == nullptr || colourCount <= 0) {
        return 0;
    }
    // With 0 bits the root itself is a leaf, and the whole picture averages to one colour.
    const int bits = std::clamp(colourBits, 0, kMaxColourBits);
    Octree tree(bits, std::max(colourCount, 16));

    // Indices past the end of the palette read as 0, which is black.
    std::array<PackedColour, 256> lookup{};
    const std::vector<Rgbq>& palette = image.Palette();
    for (size_t i = 0; i < palette.size() && i < lookup.size(); ++i) {
        lookup[i] = Pack(palette[i]);
    }

    // Runs of one colour go into the tree at once: after the first pixel of a run, its leaf
    // (or the leaf a reduction folded it into) exists, so the rest change nothing but the sums.
    std::vector<PackedColour> row(size_t(image.Width()));
    PackedColour runColour = 0;
    uint64_t runLength = 0;
    for (int y = 0; y < image.Height(); ++y) {
        ReadRow(image, y, lookup, row);
        for (PackedColour c : row) {
            // A run may continue from one row into the next. Length 0 means that no run has begun.
            if (runLength != 0 && c == runColour) {
                ++runLength;
                continue;
            }
            if (runLength != 0) {
                tree.Add(runColour, runLength);
            }
            runColour = c;
            runLength = 1;
        }
    }
    // The loop adds a run only when another colour follows, so the last one is still pending.
    if (runLength != 0) {
        tree.Add(runColour, runLength);
    }
    return tree.WritePalette(table, colourCount);
}

}  // namespace engine::kit
