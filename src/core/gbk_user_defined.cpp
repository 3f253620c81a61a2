/*
 * Turns two-byte GBK cells into private-use characters and back, using a table of blocks built at
 * compile time. make_blocks puts the three user-defined areas first, each at a fixed first
 * character. It then numbers the runs of kUnassigned in table order, one after another, from
 * U+E766, so reordering kUnassigned renumbers their characters. Both lookups scan kBlocks in order
 * and use the first block that matches.
 */
#include "core/gbk_user_defined.h"

#include <cstddef>

namespace tv {
namespace {

// A block of two-byte cells, rows (lead bytes) by columns (trail bytes, 0x7F never being one),
// numbered row by row onto consecutive private-use characters.
struct Block {
    unsigned char first_lead, last_lead, first_trail, last_trail;
    char32_t first_character;

    constexpr unsigned columns() const {
        const unsigned span = last_trail - first_trail + 1u;
        // A trail range that crosses 0x7F loses one column: area 3 runs over trails 0x40 to 0xA0,
        // 97 values, so it has 96 columns.
        return first_trail < 0x7F && last_trail > 0x7F ? span - 1u : span;
    }
    constexpr unsigned size() const { return columns() * (last_lead - first_lead + 1u); }
    constexpr unsigned column(unsigned char trail) const {
        // For area 3, trail 0x80 gives 0x80 - 0x40 - 1 = 63, because 0x7F is skipped.
        return trail - first_trail - (first_trail < 0x7F && trail > 0x7F ? 1u : 0u);
    }
    constexpr bool holds(unsigned char lead, unsigned char trail) const {
        return lead >= first_lead && lead <= last_lead && trail >= first_trail && trail <= last_trail && trail != 0x7F;
    }
};

// The cells of the standard rows that GBK leaves unassigned, in byte order. Code page 936 numbers
// them on from U+E766, after the three user-defined areas.
struct Cells {
    unsigned char lead, first_trail, last_trail;
};
constexpr Cells kUnassigned[] = {
    {0xA2, 0xAB, 0xB0}, {0xA2, 0xE3, 0xE4}, {0xA2, 0xEF, 0xF0}, {0xA2, 0xFD, 0xFE}, {0xA4, 0xF4, 0xFE},
    {0xA5, 0xF7, 0xFE}, {0xA6, 0xB9, 0xC0}, {0xA6, 0xD9, 0xDF}, {0xA6, 0xEC, 0xED}, {0xA6, 0xF3, 0xF3},
    {0xA6, 0xF6, 0xFE}, {0xA7, 0xC2, 0xD0}, {0xA7, 0xF2, 0xFE}, {0xA8, 0x96, 0xA0}, {0xA8, 0xBC, 0xBC},
    {0xA8, 0xBF, 0xBF}, {0xA8, 0xC1, 0xC4}, {0xA8, 0xEA, 0xFE}, {0xA9, 0x58, 0x58}, {0xA9, 0x5B, 0x5B},
    {0xA9, 0x5D, 0x5F}, {0xA9, 0x89, 0x95}, {0xA9, 0x97, 0xA3}, {0xA9, 0xF0, 0xFE}, {0xD7, 0xFA, 0xFE},
    {0xFE, 0x50, 0xA0},
};
constexpr std::size_t kAreas = 3;

constexpr auto make_blocks() {
    std::array<Block, kAreas + std::size(kUnassigned)> blocks{{
        {0xAA, 0xAF, 0xA1, 0xFE, 0xE000}, // user-defined area 1
        {0xF8, 0xFE, 0xA1, 0xFE, 0xE234}, // user-defined area 2
        {0xA1, 0xA7, 0x40, 0xA0, 0xE4C6}, // user-defined area 3
    }};
    // Area 3 ends here: 0xE4C6 plus its 7 rows of 96 columns (672) is 0xE766.
    char32_t next = 0xE766;
    for (std::size_t i = 0; i < std::size(kUnassigned); ++i) {
        const Cells &c = kUnassigned[i];
        blocks[kAreas + i] = {c.lead, c.lead, c.first_trail, c.last_trail, next};
        next += blocks[kAreas + i].size();
    }
    return blocks;
}
constexpr auto kBlocks = make_blocks();

// Area 1 has 564 cells (6 by 94), area 2 has 658 (7 by 94) and area 3 has 672.
static_assert(kBlocks[0].size() + kBlocks[1].size() + kBlocks[2].size() == 1894, "three user-defined areas");
static_assert(kBlocks.back().first_character + kBlocks.back().size() - 1 == 0xE864, "last private-use cell");

} // namespace

std::optional<char32_t> gbk_user_defined_to_unicode(unsigned char lead, unsigned char trail) {
    for (const Block &b : kBlocks)
        if (b.holds(lead, trail))
            return b.first_character + (lead - b.first_lead) * b.columns() + b.column(trail);
    return std::nullopt;
}

std::optional<std::array<unsigned char, 2>> gbk_user_defined_from_unicode(char32_t character) {
    for (const Block &b : kBlocks) {
        if (character < b.first_character || character >= b.first_character + b.size())
            continue;
        const unsigned index = character - b.first_character;
        const unsigned row = index / b.columns();
        // For 0xE565, index 159 gives row 1 and trail 0x40 + 63 = 0x7F, which is moved past 0x7F
        // to 0x80.
        unsigned trail = b.first_trail + index % b.columns();
        if (b.first_trail < 0x7F && trail >= 0x7F)
            ++trail; // the columns step over 0x7F
        return std::array<unsigned char, 2>{static_cast<unsigned char>(b.first_lead + row),
                                            static_cast<unsigned char>(trail)};
    }
    return std::nullopt;
}

} // namespace tv
