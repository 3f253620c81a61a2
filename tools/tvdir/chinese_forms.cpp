/*
 * Folds the spellings that names arrive in into one. characters() cuts UTF-8 into one view per
 * character; simplified() walks those views and replaces each traditional form found in a fixed
 * table with its simplified form; half_width() turns full-width ASCII and the ideographic space
 * into plain ASCII. No state is kept. The two folds change disjoint sets of characters, so
 * applying them in either order gives the same text.
 */
#include "chinese_forms.h"

#include <array>
#include <utility>

namespace tv::tvdir {

namespace {

// Traditional forms of the characters of the key table and of the channel names in the alias table
// (and of the marks stream lists put in titles) that have one, and their simplified forms.
constexpr auto kTraditional = std::to_array<std::pair<std::string_view, std::string_view>>({
    {"掃", "扫"}, {"視", "视"}, {"綜", "综"}, {"經", "经"}, {"濟", "济"}, {"國", "国"}, {"際", "际"}, {"體", "体"},
    {"電", "电"}, {"軍", "军"}, {"農", "农"}, {"劇", "剧"}, {"場", "场"}, {"記", "记"}, {"錄", "录"}, {"戲", "戏"},
    {"會", "会"}, {"聞", "闻"}, {"兒", "儿"}, {"樂", "乐"}, {"衛", "卫"}, {"慶", "庆"}, {"東", "东"}, {"蘇", "苏"},
    {"廣", "广"}, {"貴", "贵"}, {"雲", "云"}, {"肅", "肃"}, {"寧", "宁"}, {"陝", "陕"}, {"龍", "龙"}, {"遼", "辽"},
    {"內", "内"}, {"黃", "黄"}, {"綠", "绿"}, {"藍", "蓝"}, {"貳", "贰"}, {"參", "叁"}, {"叄", "叁"}, {"陸", "陆"},
    {"藝", "艺"}, {"財", "财"}, {"紀", "纪"}, {"業", "业"}, {"與", "与"}, {"臺", "台"}, {"遊", "游"}, {"備", "备"},
    {"標", "标"}, {"線", "线"}, {"綫", "线"}, {"點", "点"}, {"軟", "软"}, {"級", "级"}, {"頻", "频"}, {"識", "识"},
    {"別", "别"}, {"語", "语"}, {"網", "网"}, {"論", "论"}, {"壇", "坛"}, {"鏈", "链"}, {"變", "变"}, {"間", "间"},
    {"報", "报"}, {"紙", "纸"}, {"薦", "荐"},
});

} // namespace

// Each piece is one byte plus every continuation byte (10xxxxxx) that follows it. For example,
// "视A" gives the three-byte piece for 视, then "A". Empty input gives an empty vector.
std::vector<std::string_view> characters(std::string_view utf8) {
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t n = 1;
        // The bound check keeps a truncated sequence at the end of the text from reading past it.
        while (i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80)
            ++n;
        out.push_back(utf8.substr(i, n));
        i += n;
    }
    return out;
}

std::string simplified(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (const std::string_view c : characters(utf8)) {
        std::string_view simple = c;
        // The table is searched linearly for each character. Two traditional forms may share one
        // simplified form (綫 and 線 both give 线). A character not in the table is copied unchanged.
        for (const auto &[traditional, simplified_form] : kTraditional) {
            if (traditional == c) {
                simple = simplified_form;
                break;
            }
        }
        out += simple;
    }
    return out;
}

std::string half_width(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(utf8[i + k]); };
        // This needs three bytes from i. A shorter tail falls through to the byte-by-byte copy, so
        // a truncated sequence is kept as it is.
        if (i + 2 < utf8.size()) {
            // U+FF01..U+FF3F are EF BC 81..BF, U+FF40..U+FF5E are EF BD 80..9E.
            if (byte(0) == 0xEF && byte(1) == 0xBC && byte(2) >= 0x81 && byte(2) <= 0xBF) {
                // Maps the first block onto '!'..'_'. For example, Ｃ (EF BC A3) gives 0xA3 - 0x81
                // + 0x21 = 0x43, which is 'C'.
                out += static_cast<char>(byte(2) - 0x81 + 0x21);
                i += 3;
                continue;
            }
            if (byte(0) == 0xEF && byte(1) == 0xBD && byte(2) >= 0x80 && byte(2) <= 0x9E) {
                // Maps the second block onto '`'..'~'. For example, ａ (EF BD 81) gives 0x81 - 0x80
                // + 0x60 = 0x61, which is 'a'.
                out += static_cast<char>(byte(2) - 0x80 + 0x60);
                i += 3;
                continue;
            }
            if (byte(0) == 0xE3 && byte(1) == 0x80 && byte(2) == 0x80) {
                out += ' ';
                i += 3;
                continue;
            }
        }
        // Every other byte is copied singly, so the bytes of any other multi-byte character come
        // through in order.
        out += utf8[i];
        ++i;
    }
    return out;
}

} // namespace tv::tvdir
