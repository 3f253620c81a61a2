// tvdir: the value escapes, the page checks, where pages come from, and the tool run as a process.
#include "channel_aliases.h"
#include "chinese_forms.h"
#include "core/gbk_convert.h"
#include "directory/directory_keys.h"
#include "key_use.h"
#include "messages.h"
#include "near_miss.h"
#include "page_cap.h"
#include "page_check.h"
#include "page_dump.h"
#include "page_import.h"
#include "page_source.h"

#include "loopback_http_server.h"
#include "tvdir_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <vector>

namespace tv::tvdir {
namespace {

using directory::kKeys;
using test::file_text;
using test::run_tvdir;
using test::split_lines;
using test::ToolRun;

// ---------------------------------------------------------------- pages built in the test

// A value every check accepts, by what the key's value is used for.
std::string good_value(std::string_view key, std::size_t index) {
    if (key == "水平扫描" || key == "垂直扫描")
        return "640";
    if (key == "智能识别" || key == "解除封印")
        return "0";
    if (key == "智能公告" || key == "智变公告")
        return "今日无事";
    return "http://127.0.0.1/v" + std::to_string(index);
}

// A GBK page with one entry per key in lookup order; `raw` replaces the entries of some keys with
// the given UTF-8 text (the empty text drops the entry).
std::string page_with(const std::map<std::string_view, std::string_view> &raw = {}, std::string_view head = "",
                      std::string_view tail = "") {
    std::string section;
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        const auto key = kKeys[i].key;
        const auto it = raw.find(key);
        // A raw text goes in verbatim, newline or not. It may hold several entries, a malformed
        // one or nothing, and an empty or newline-less text moves every later entry up one line.
        section +=
            it != raw.end() ? std::string(it->second) : "<p>" + std::string(key) + "=" + good_value(key, i) + "</p>\n";
    }
    // The whole text, head and tail included, is converted to GBK at once; the end marker follows
    // the last entry's newline directly.
    return gbk_from_utf8(std::string(head) + "<html>////开始\n" + section + "////结束</html>" + std::string(tail));
}

// Formats each finding in full with line_of, position prefix included, keeping the findings'
// order.
std::vector<std::string> lines_of(const std::vector<Finding> &findings) {
    std::vector<std::string> lines;
    lines.reserve(findings.size());
    for (const auto &f : findings)
        lines.push_back(line_of(f));
    return lines;
}

// The lines without their "LINE:COLUMN: " prefix, for cases where only what is said matters.
std::vector<std::string> said(const std::vector<Finding> &findings) {
    std::vector<std::string> lines;
    for (const auto &f : findings) {
        const std::string line = line_of(f);
        // The first ": " ends the numeric prefix, so everything after it is the finding's own
        // text.
        lines.push_back(line.substr(line.find(": ") + 2));
    }
    return lines;
}

// The line on which page_with() puts a key's entry.
std::string line_of_key(std::string_view key) {
    return std::to_string(directory::find_key(key).value() + 2);
}

// ---------------------------------------------------------------- escapes

TEST(TvdirEscape, WritesOneLineThatNamesEveryByte) {
    // Each GBK input must come out as one line of UTF-8. Decodable characters are converted,
    // undecodable and control bytes are written as \xHH, and a backslash is doubled, so a
    // backslash escape in the input can't be mistaken for one the escaping made.
    const struct {
        std::string_view gbk, utf8;
    } cases[] = {
        {"http://a/?x=1&amp;y", "http://a/?x=1&amp;y"},
        {"\xD1\xEB\xCA\xD3", "央视"},
        {"a\r\nb\tc\\d", "a\\r\\nb\\tc\\\\d"},     // NOLINT(modernize-raw-string-literal): as the other rows
        {"\xA3\xB1", "１"},                        // full-width forms stay as they are
        {"a\x80z", "a\\x80z"},                     // 0x80 alone is not GBK
        {"\xFF\xFE", "\\xFF\\xFE"},                // neither byte starts a character
        {"x\xB0", "x\\xB0"},                       // a lead byte cut off by the end
        {"\xB0 \xB0\xA1", "\\xB0 \xE5\x95\x8A"},   // lead byte with an invalid trail, then 啊
        {"\x01\x7F\x1B[0m", "\\x01\\x7F\\x1B[0m"}, // NOLINT(modernize-raw-string-literal): control bytes stay escaped
        {"\\x41", "\\\\x41"},                      // a literal backslash escape stays unambiguous
        {"", ""},
    };
    // PrintToString shows the GBK input with its bytes spelt out, so a failing row can be told
    // apart.
    for (const auto &c : cases)
        EXPECT_EQ(escaped_utf8(c.gbk), c.utf8) << ::testing::PrintToString(std::string(c.gbk));
}

TEST(TvdirDump, ListsEveryKeyInLookupOrderThenTheSwitches) {
    // Two entries are replaced: 智能识别 with an ideographic space and a full-width one, which must
    // read as on, and 上网 with a tab, which the dump must escape.
    const std::string page = page_with({{"智能识别", "<p>智能识别=　１</p>"}, {"上网", "<p>上网=a\tb</p>"}});
    const auto lines = split_lines(dump_page(page));
    // One line per key, then one line per switch, 智能识别 before 解除封印.
    ASSERT_EQ(lines.size(), kKeys.size() + 2);
    for (std::size_t i = 0; i < kKeys.size(); ++i)
        EXPECT_EQ(lines[i].substr(0, lines[i].find('=')), kKeys[i].key) << i;
    // index() is the key's position in lookup order, and so the index of its line in the dump.
    EXPECT_EQ(lines[directory::DirectoryKey("上网").index()], "上网=a\\tb");
    EXPECT_EQ(lines[directory::DirectoryKey("央视综合").index()], "央视综合=http://127.0.0.1/v2");
    EXPECT_EQ(lines[kKeys.size()], "switch 智能识别 on");
    // 解除封印 keeps good_value's 0 and so reads off.
    EXPECT_EQ(lines[kKeys.size() + 1], "switch 解除封印 off");

    // Without a section every value is empty and both switches are off.
    const auto empty = split_lines(dump_page("no markers"));
    EXPECT_EQ(empty[0], "水平扫描=");
    EXPECT_EQ(empty[kKeys.size() + 1], "switch 解除封印 off");
}

// ---------------------------------------------------------------- checks

TEST(TvdirCheck, SwitchValuesMustBeginWithANumber) {
    // begins_with_number skips leading blanks (ASCII blank, tab or ideographic space) and takes
    // one optional sign. It then needs a digit, or a point followed by a digit; whatever follows
    // the number is ignored, so "1abc" counts. A blank after the sign ("- 1"), a lone sign or
    // point, and an exponent with nothing before it ("e5") fail. Full-width digits and a
    // full-width point count like ASCII ones.
    const struct {
        std::string_view utf8;
        bool number;
    } cases[] = {{"0", true},    {"1", true},    {" 1", true},  {"\t-2.5", true}, {"+.5", true},  {"１", true},
                 {"　１", true}, {"1abc", true}, {"", false},   {"  ", false},    {"abc", false}, {".", false},
                 {"-", false},   {"- 1", false}, {"e5", false}, {"．５", true},   {"on", false}};
    // The cases are written in UTF-8 and converted, since the check reads GBK page bytes.
    for (const auto &c : cases)
        EXPECT_EQ(begins_with_number(gbk_from_utf8(c.utf8)), c.number) << c.utf8;
}

// Each case swaps some entries of an otherwise clean page and lists what check_page reports, in
// order and without positions; an empty list means the page passes. Of duplicate entries the first
// counts, and a fault in it is reported as well. A switch reads off unless its number is above
// 0.0000001, so -1 and 0.0000001 draw switch-reads-off while 0.0 and a full-width +0 draw nothing.
// Character references only warn, and notices and scans are not checked as addresses.
TEST(TvdirCheck, ListsWhatTheMaintainerMustFix) {
    const struct {
        const char *name;
        std::map<std::string_view, std::string_view> raw;
        std::vector<std::string> lines;
    } cases[] = {
        {"clean page", {}, {}},
        {"missing key", {{"央视经济", ""}}, {"missing-keys 1 key has no entry: 央视经济"}},
        {"duplicate, first counts",
         {{"水平扫描", "<p>水平扫描=640</p><p>水平扫描=800</p><p>水平扫描=1</p>"}},
         {"duplicate-key 水平扫描 (3 entries, the first counts: line 2)"}},
        {"duplicate whose first entry is bad",
         {{"上网", "<p>上网=ftp://x</p><p>上网=http://x/</p>"}},
         {"not-a-web-address 上网=ftp://x",
          "duplicate-key 上网 (2 entries, the first counts: line " + line_of_key("上网") + ")"}},
        {"last entry not closed inside the section", {{"推荐", "<p>推荐=http://x/"}}, {"unclosed-entry 推荐"}},
        {"forgotten close runs into the next entry",
         {{"央视歌曲", "<p>央视歌曲=http://x/\n"}},
         {"entry-inside-value 央视歌曲 (its value runs into <p>央视国际=)"}},
        {"switch text", {{"智能识别", "<p>智能识别=yes</p>"}}, {"switch-not-a-number 智能识别=yes"}},
        {"switch empty", {{"解除封印", "<p>解除封印=</p>"}}, {"switch-empty 解除封印"}},
        {"switch only blanks", {{"解除封印", "<p>解除封印= </p>"}}, {"switch-not-a-number 解除封印= "}},
        {"switch full-width", {{"解除封印", "<p>解除封印=　１</p>"}}, {}},
        {"link to a file", {{"上网", "<p>上网=file:///etc</p>"}}, {"not-a-web-address 上网=file:///etc"}},
        {"script address",
         {{"施展咒语", "<p>施展咒语=javascript:alert(1)</p>"}},
         {"not-a-web-address 施展咒语=javascript:alert(1)"}},
        {"channel without scheme",
         {{"北京卫视", "<p>北京卫视=127.0.0.1/bj</p>"}},
         {"not-a-web-address 北京卫视=127.0.0.1/bj"}},
        {"channel with a leading blank",
         {{"赤", "<p>赤= http://x/</p>"}},
         {"not-a-web-address 赤= http://x/ (a blank stands before the address: remove it)"}},
        {"channel with a trailing blank",
         {{"江苏卫视", "<p>江苏卫视=http://x/?ch=jiangsu </p>"}},
         {"blank-in-address 江苏卫视: a blank ends the value and stays in the address (a space reaches the player "
          "page as %20): remove it"}},
        {"link with a trailing line break",
         {{"上网", "<p>上网=http://x/\r\n</p>"}},
         {"line-break-in-address 上网: the browser takes line breaks and tabs out of the address, so the address "
          "requested is not the one written: write the value on one line"}},
        {"channel broken over two lines",
         {{"央视新闻", "<p>央视新闻=http://x/play?\nch=13</p>"}},
         {"line-break-in-address 央视新闻: the browser takes line breaks and tabs out of the address, so the address "
          "requested is not the one written: write the value on one line"}},
        {"switch that reads as off although something is written",
         {{"智能识别", "<p>智能识别=-1</p>"}, {"解除封印", "<p>解除封印=0.0000001</p>"}},
         {"switch-reads-off 智能识别=-1 reads as off (on is a number above 0.0000001): write 1 for on, 0 for off",
          "switch-reads-off 解除封印=0.0000001 reads as off (on is a number above 0.0000001): write 1 for on, 0 "
          "for off"}},
        {"zero written as zero", {{"智能识别", "<p>智能识别=0.0</p>"}, {"解除封印", "<p>解除封印=＋０</p>"}}, {}},
        {"empty address", {{"央视综合", "<p>央视综合=</p>"}}, {"not-a-web-address 央视综合= (empty)"}},
        {"escaped in the line", {{"作者空间", "<p>作者空间=a\r\nb</p>"}}, {"not-a-web-address 作者空间=a\\r\\nb"}},
        {"character reference in an address is a warning",
         {{"信息通道", "<p>信息通道=HTTPS://x/a&amp;b&#38;c</p>"}},
         {"warning: character-reference 信息通道: &amp; stays in the address as it is written; the portal does "
          "not decode it"}},
        {"a lone ampersand is no reference", {{"信息通道", "<p>信息通道=http://x/?a=1&b=2&c</p>"}}, {}},
        {"notices and scans are free text",
         {{"智能公告", "<p>智能公告=file:///x &amp;</p>"}, {"水平扫描", "<p>水平扫描=</p>"}},
         {}},
    };
    // said drops the LINE:COLUMN prefix, so these cases fix what is reported and in which order,
    // not where.
    for (const auto &c : cases)
        EXPECT_EQ(said(check_page(page_with(c.raw))), c.lines) << c.name;
}

// Columns are 1-based byte positions in the line, so an entry indented by two blanks, or after "x
// ", starts at column 3. Each near miss is reported at the column where its tag begins, names the
// key it was taken for, and one entry with several faults yields one finding per fault at the same
// position.
TEST(TvdirCheck, ExplainsNearMissesWithLineAndByteColumn) {
    // at() turns a key and a column into the "LINE:COLUMN" prefix of that key's line on a
    // page_with page.
    const auto at = [](std::string_view key, int column) { return line_of_key(key) + ":" + std::to_string(column); };
    const struct {
        const char *name;
        std::map<std::string_view, std::string_view> raw;
        std::vector<std::string> lines;
    } cases[] = {
        {"upper-case tag",
         {{"广播", "<P>广播=http://x/</P>\n"}},
         {at("广播", 1) + ": upper-case-tag <P>广播= is not read as 广播: an entry starts with lower-case <p>"}},
        {"tag with attributes, indented",
         {{"广播", "  <p class=\"ch\">广播=http://x/</p>\n"}},
         {at("广播", 3) + ": tag-attributes <p class=\"ch\">广播= is not read as 广播: an entry starts with a bare "
                          "<p>, without attributes"}},
        {"blank before '='",
         {{"报纸", "<p>报纸 =http://x/</p>\n"}},
         {at("报纸", 1) + ": blank-around-key <p>报纸 = is not read as 报纸: no blank may stand between <p>, the key "
                          "and ="}},
        {"ideographic space and full-width sign",
         {{"报纸", "<p>　报纸＝http://x/</p>\n"}},
         {at("报纸", 1) + ": blank-around-key <p>　报纸＝ is not read as 报纸: no blank may stand between <p>, the "
                          "key and =",
          at("报纸", 1) + ": full-width-equals <p>　报纸＝ is not read as 报纸: the sign must be the ASCII =, not "
                          "the full-width ＝"}},
        {"misspelt key, nearest suggested",
         {{"黑龙卫视", "<p>黑龙江卫视=http://x/</p>\n"}},
         {at("黑龙卫视", 1) + ": channel-name-as-key <p>黑龙江卫视= is not read as 黑龙卫视: 黑龙江卫视 is what "
                              "the channel is called, not its key: write <p>黑龙卫视="}},
        {"misspelt key, nearest by spelling",
         {{"黑龙卫视", "<p>黑龙卫士=http://x/</p>\n"}},
         {at("黑龙卫视", 1) + ": unknown-key <p>黑龙卫士= is not read as 黑龙卫视: 黑龙卫士 is not a key; the "
                              "nearest key is 黑龙卫视"}},
        {"traditional characters",
         {{"央视综合", "<p>央視綜合=http://x/</p>\n"}, {"广播", "x <p>廣播=http://x/</p>\n"}},
         {at("央视综合", 1) + ": traditional-key <p>央視綜合= is not read as 央视综合: the key is written in "
                              "traditional characters",
          at("广播", 3) + ": traditional-key <p>廣播= is not read as 广播: the key is written in traditional "
                          "characters"}},
        {"several faults in one entry, the missing key counted once",
         {{"黄", "<P style=\"x\">黃 ＝http://x/</P>\n"}, {"紫", ""}},
         {at("黄", 1) + ": upper-case-tag <P style=\"x\">黃 ＝ is not read as 黄: an entry starts with lower-case <p>",
          at("黄", 1) + ": tag-attributes <P style=\"x\">黃 ＝ is not read as 黄: an entry starts with a bare <p>, "
                        "without attributes",
          at("黄", 1) + ": blank-around-key <P style=\"x\">黃 ＝ is not read as 黄: no blank may stand between <p>, "
                        "the key and =",
          at("黄", 1) + ": full-width-equals <P style=\"x\">黃 ＝ is not read as 黄: the sign must be the ASCII =, "
                        "not the full-width ＝",
          at("黄", 1) + ": traditional-key <P style=\"x\">黃 ＝ is not read as 黄: the key is written in traditional "
                        "characters",
          std::to_string(kKeys.size() + 1) + ":1: missing-keys 1 key has no entry: 紫"}},
        {"a control byte in the key reaches the output escaped",
         {{"上网", "<p>\x1B上网=http://x/</p>\n"}},
         {at("上网", 1) + ": unknown-key <p>\\x1B上网= is not read as 上网: \\x1B上网 is not a key; the nearest key "
                          "is 上网"}},
        {"a line break after <p>",
         {{"央视少儿", "<p>\n央视少儿=http://x/</p>\n"}},
         {at("央视少儿", 1) + ": line-break-in-entry <p>\\n央视少儿= is not read as 央视少儿: <p>, the key and = "
                              "must stand on one line"}},
        {"a key split over two lines",
         {{"央视少儿", "<p>央视\r\n  少儿=http://x/</p>\n"}},
         {at("央视少儿", 1) + ": line-break-in-entry <p>央视\\r\\n  少儿= is not read as 央视少儿: <p>, the key "
                              "and = must stand on one line"}},
        {"a button caption as the key",
         {{"央视综合", "<p>CCTV-1=http://x/</p>\n"}},
         {at("央视综合", 1) + ": channel-name-as-key <p>CCTV-1= is not read as 央视综合: CCTV-1 is what the "
                              "channel is called, not its key: write <p>央视综合="}},
        {"a common name as the key",
         {{"上海卫视", "<p>东方卫视=http://x/</p>\n"}},
         {at("上海卫视", 1) + ": channel-name-as-key <p>东方卫视= is not read as 上海卫视: 东方卫视 is what the "
                              "channel is called, not its key: write <p>上海卫视="}},
        {"entries far from every key, and paragraphs, are ignored",
         {{"水平扫描", "<p>水平扫描=640</p><p>未用=x</p><P>其它=y</P><p>节目预告</p><p class=\"a=b\">x</p>\n"}},
         {}},
    };
    // lines_of keeps the prefix, so positions are checked as well as wording. In the
    // several-faults case 紫's empty text drops a line, so the end marker stands on line
    // kKeys.size() + 1, where missing-keys is reported. 黄, whose only entry is malformed, is named
    // by its near-miss findings and not again as missing.
    for (const auto &c : cases)
        EXPECT_EQ(lines_of(check_page(page_with(c.raw))), c.lines) << c.name;

    // nearest_key returns the closest key, or an empty string when none is close enough, as for 未用
    // and the lone 红. simplified maps traditional characters to simplified ones.
    EXPECT_EQ(nearest_key("黑龙江卫视"), "黑龙卫视");
    EXPECT_EQ(nearest_key("央视综艺"), "央视综合");
    EXPECT_EQ(nearest_key("未用"), ""); // as far from 上网 as two characters can be
    EXPECT_EQ(nearest_key("红"), "");
    EXPECT_EQ(simplified("內蒙衛視"), "内蒙卫视");
}

TEST(TvdirCheck, PointsAtTheByteOfAValueThatLosesItsChannel) {
    // Columns count GBK bytes: "<p>" 3, a Chinese character 2, "=" 1.
    const std::string page = page_with({{"江苏卫视", "<p>江苏卫视=http://x/?ch=jiangsu </p>\n"},
                                        {"上网", "<p>上网=http://x/\r\n</p>\n"},
                                        {"智能识别", "<p>智能识别=-1</p>\n"}});
    const auto lines = lines_of(check_page(page));
    // The findings come ordered by position on the page: 江苏卫视's line first and 上网's last.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].starts_with(line_of_key("江苏卫视") + ":33: blank-in-address 江苏卫视")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with(line_of_key("智能识别") + ":13: switch-reads-off 智能识别=-1")) << lines[1];
    EXPECT_TRUE(lines[2].starts_with(line_of_key("上网") + ":18: line-break-in-address 上网")) << lines[2];
}

TEST(TvdirCheck, NamesTypingSlipsAtTheirOwnLineAndColumn) {
    const auto at = [](std::string_view key, int column) { return line_of_key(key) + ":" + std::to_string(column); };
    // Columns count GBK bytes: "<p>" 3, a Chinese character 2, "=" 1; so a four-character key's value
    // starts at column 13 and a two-character key's at 9.
    const struct {
        const char *name;
        std::map<std::string_view, std::string_view> raw;
        std::vector<std::string> lines;
    } cases[] = {
        {"a Chinese comma between two addresses",
         {{"央视综合", "<p>央视综合=http://a/cctv1，http://backup/cctv1</p>\n"}},
         {at("央视综合", 27) + ": full-width-in-address 央视综合: the full-width ， joins two addresses into one "
                               "value, which the portal loads as one address: keep one"}},
        {"a full-width letter",
         {{"广播", "<p>广播=http://ａ.b/</p>\n"}},
         {at("广播", 16) + ": full-width-in-address 广播: the full-width ａ is no part of an address: write the "
                           "ASCII \"a\" instead"}},
        {"a Chinese full stop",
         {{"上网", "<p>上网=http://a/b。</p>\n"}},
         {at("上网", 19) + ": full-width-in-address 上网: the Chinese 。 is no part of an address: remove it"}},
        {"Chinese characters in a path: sent as UTF-8",
         {{"央视记录", "<p>央视记录=http://a/江苏/9</p>\n"}},
         {at("央视记录", 22) + ": warning: non-ascii-in-address 央视记录: the browser sends 江 as UTF-8, "
                               "percent-encoded (%E6%B1%9F); if the server expects other bytes, write them "
                               "percent-encoded"}},
        {"two keys in one entry: the second is named where it stands, not missing",
         {{"央视经济", "<p>央视经济=http://a/2 央视歌曲=http://a/3</p>\n"}, {"央视歌曲", ""}},
         {at("央视经济", 24) + ": key-inside-value 央视经济: its value holds 央视歌曲= (two entries in one): end the "
                               "value with </p> and write <p>央视歌曲=…</p> as an entry of its own"}},
        {"a key of full-width forms",
         {{"央视体育", "<p>ＣＣＴＶ－５=http://a/5</p>\n"}},
         {at("央视体育", 1) + ": full-width-key <p>ＣＣＴＶ－５= is not read as 央视体育: ＣＣＴＶ－５ is written "
                              "with full-width letters, digits or signs: write <p>央视体育="}},
        {"a full-width tag",
         {{"央视电影", "＜p＞央视电影=http://a/6＜/p＞\n"}},
         {at("央视电影", 1) + ": full-width-tag ＜p＞央视电影= is not read as 央视电影: an entry starts with the "
                              "ASCII <p>, not a full-width ＜p＞ or ｐ"}},
        {"a Chinese colon for '='",
         {{"央视音乐", "<p>央视音乐：http://a/15</p>\n"}},
         {at("央视音乐", 1) + ": colon-for-equals <p>央视音乐： is not read as 央视音乐: the key is followed by "
                              "the ASCII =, not a colon"}},
        {"a full-width close runs the value into the next entry",
         {{"央视戏曲", "<p>央视戏曲=http://a/11＜/p＞\n"}},
         {at("央视戏曲", 1) + ": entry-inside-value 央视戏曲 (its value runs into <p>央视社会=)",
          at("央视戏曲", 24) + ": full-width-close 央视戏曲: ＜/p＞ does not end the value, only the ASCII </p> "
                               "does: the value runs on to the next </p>"}},
    };
    // In the two-keys case 央视歌曲's own entry is dropped yet not reported missing, since its key=
    // stands inside 央视经济's value. In the full-width close case the overrun is reported at column
    // 1, before the slip at 24.
    for (const auto &c : cases)
        EXPECT_EQ(lines_of(check_page(page_with(c.raw))), c.lines) << c.name;
}

// channel_key_of must see through the usual spellings of a channel: the key itself, CCTV numbers
// with or without dash and in either case, stream-list ids ending in .cn, common names, leading
// dots, and titles carrying quality or availability marks. A key that is no channel, an unknown
// channel, CCTV-5+, a bare mark and the empty name give no key.
TEST(TvdirAliases, NamesAMaintainerOrAStreamListUsesFindTheirKey) {
    const struct {
        std::string_view name;
        std::optional<std::string_view> key;
    } cases[] = {
        {"央视综合", "央视综合"},
        {"CCTV-1", "央视综合"},
        {"cctv1", "央视综合"},
        {"CCTV1.cn", "央视综合"},              // the usual stream-list id
        {"CCTV-1综合 (1080p)", "央视综合"},    // a quality mark is no part of the name
        {"CCTV-1 综合 HD [576p]", "央视综合"}, // nor several
        {"CCTV-13 新闻", "央视新闻"},
        {"CCTV-新闻", "央视新闻"},
        {"CCTV-5+", std::nullopt}, // another channel than CCTV-5
        {"东方卫视", "上海卫视"},
        {"东方卫视高清", "上海卫视"},
        {"HunanTV.cn", "湖南卫视"},
        {"BeijingSatelliteTV.cn", "北京卫视"},
        {"北京卫视.cn", "北京卫视"},                // a list's id in Chinese
        {"江西卫视 [Not 24/7] (720p)", "江西卫视"}, // marks of several kinds
        {"黑龙江卫视", "黑龙卫视"},
        {"......赤", "赤"},
        {"信息通道", "信息通道"},
        {"上网", std::nullopt}, // a link, not a channel
        {"凤凰卫视", std::nullopt},
        {"(1080p)", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases) {
        const auto key = channel_key_of(c.name);
        // Compares by the key's name, so a miss shows as nullopt against the expected name.
        EXPECT_EQ(key ? std::optional<std::string_view>(key->name()) : std::nullopt, c.key) << c.name;
    }
    // No name stands for two keys, and every alias names a channel.
    std::map<std::string, std::string_view> seen;
    // alias_form is the form names are compared in. Two aliases folding to the same form must name
    // the same key, and every alias must lead back to its own key through channel_key_of.
    for (const ChannelAlias &alias : kChannelAliases) {
        const auto [it, added] = seen.emplace(alias_form(alias.name), alias.key.name());
        EXPECT_TRUE(added || it->second == alias.key.name()) << alias.name;
        EXPECT_EQ(channel_key_of(alias.name)->name(), alias.key.name()) << alias.name;
    }
}

// Drops every key used as a channel address, plus 报纸, which is not one: 61 entries in all.
TEST(TvdirCheck, MissingKeysOnOneLine) {
    std::map<std::string_view, std::string_view> no_channels;
    for (const auto &k : kKeys)
        if (use_of(k.key) == KeyUse::ChannelAddress)
            no_channels[k.key] = "";
    no_channels["报纸"] = "";
    const std::string page = page_with(no_channels);
    const auto summary = said(check_page(page));
    ASSERT_EQ(summary.size(), 1u);
    // Without --verbose this many names are summed up as a count with a pointer to the options,
    // while the single missing key in the earlier table was named.
    EXPECT_EQ(summary[0], "missing-keys 61 keys have no entry (--verbose names them; --partial accepts missing "
                          "channel keys)");
    const auto verbose = said(check_page(page, {.verbose = true}));
    ASSERT_EQ(verbose.size(), 1u);
    EXPECT_TRUE(verbose[0].starts_with("missing-keys 61 keys have no entry: 央视综合 央视经济 ")) << verbose[0];
    EXPECT_TRUE(verbose[0].ends_with(" 柒 报纸")) << verbose[0];
    // A partial directory: the channels it does not carry are fine, other keys still count.
    EXPECT_EQ(said(check_page(page, {.partial = true})),
              std::vector<std::string>{"missing-keys 1 key has no entry: 报纸"});
    EXPECT_EQ(said(check_page(page_with(), {.partial = true})), std::vector<std::string>{});
    // An entry the maintainer wrote but the portal does not read is no missing channel: --partial
    // still names it.
    const std::string slips = page_with(
        {{"央视少儿", "<p>央视\n少儿=http://x/</p>\n"}, {"央视综合", "<p>CCTV1=http://x/</p>\n"}, {"央视经济", ""}});
    // Under --partial the dropped 央视经济 goes unreported. Both entries that exist but are not read
    // still draw their near-miss findings, 央视综合's line before 央视少儿's.
    const auto partial = said(check_page(slips, {.partial = true}));
    ASSERT_EQ(partial.size(), 2u);
    EXPECT_TRUE(partial[0].starts_with("channel-name-as-key <p>CCTV1= is not read as 央视综合")) << partial[0];
    EXPECT_TRUE(partial[1].starts_with("line-break-in-entry <p>央视\\n少儿= is not read as 央视少儿")) << partial[1];
}

// Each case is a whole page body, not one built by page_with, checked with the HTTP status given.
// http_status 0 draws no status finding, while 404 puts an http-status finding before the rest.
TEST(TvdirCheck, MarkersEncodingsAndZeroBytes) {
    const std::string clean = page_with();
    // A std::string of one zero byte, since a "\0" literal joined as a C string would add nothing;
    // the UTF-16 row passes its length for the same reason.
    const std::string zero(1, '\0');
    // Left in UTF-8: the check must name the encoding rather than look for GBK markers.
    const std::string utf8_page = "<html>\n<p>x</p>\n<b>////开始</b>\n<p>水平扫描=640</p>\n////结束";
    const struct {
        const char *name;
        std::string body;
        std::vector<std::string> lines;
        long http_status = 0;
    } cases[] = {
        {"no markers",
         gbk_from_utf8("<p>水平扫描=640</p>"),
         {"1:1: missing-start-marker no ////开始 on the page: the portal reads no entry"}},
        {"empty body", "", {"1:1: missing-start-marker no ////开始 on the page: the portal reads no entry"}},
        {"an error page",
         "<h1>Not Found</h1>",
         {"1:1: http-status the address answered HTTP 404; the portal reads that answer's body as the page",
          "1:1: missing-start-marker no ////开始 on the page: the portal reads no entry"},
         404},
        {"markers swapped",
         gbk_from_utf8("<html>\n  ////结束\n<p>水平扫描=640</p>\n////开始\n"),
         {"2:3: markers-swapped ////结束 stands before ////开始 (line 4); the portal reads from ////开始 to the "
          "first ////结束 after it, so it reads no entry"}},
        {"no end marker",
         gbk_from_utf8("<html>\n////开始\n<p>水平扫描=640</p>\n"),
         {"2:1: missing-end-marker no ////结束 after ////开始: the portal reads no entry"}},
        {"zero byte before the start marker",
         "ab" + zero + clean,
         {"1:1: missing-start-marker no ////开始 on the page: the portal reads no entry",
          "1:3: zero-byte the page text ends at this zero byte (offset 2), before the end marker"}},
        {"zero byte after the end marker", clean + zero + "tail", {}},
        {"UTF-8 page: one finding at its first character",
         utf8_page,
         {"3:8: encoding the page is UTF-8; the portal reads GBK and finds neither marker nor key: convert the "
          "page (iconv -f UTF-8 -t GBK, see the guide)"}},
        {"UTF-8 page with a byte-order mark",
         "\xEF\xBB\xBF" + utf8_page,
         {"1:1: encoding the page is UTF-8 (it starts with a UTF-8 byte-order mark); the portal reads GBK and "
          "finds neither marker nor key: convert the page without its byte-order mark (tail -c +4 directory.htm | "
          "iconv -f UTF-8 -t GBK > directory.gbk.htm, see the guide)"}},
        {"GBK page after a byte-order mark",
         "\xEF\xBB\xBF" + clean,
         {"1:1: encoding the page starts with a UTF-8 byte-order mark (EF BB BF) before GBK text; the portal "
          "takes it for text: save the page without it (tail -c +4 directory.htm > directory.new.htm)"}},
        {"UTF-16 page",
         std::string("\xFF\xFE<\0h\0", 6),
         {"1:1: encoding the page is UTF-16 (it starts with the byte-order mark FF FE); the portal reads GBK: "
          "convert the page (iconv -f UTF-16 -t GBK)"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lines_of(check_page(c.body, {.http_status = c.http_status})), c.lines) << c.name;

    // Markers next to each other leave an empty section: every key is missing, on one line.
    EXPECT_EQ(said(check_page(gbk_from_utf8("////开始////结束"))),
              std::vector<std::string>{"missing-keys 81 keys have no entry (--verbose names them; --partial "
                                       "accepts missing channel keys)"});
}

// Invalid bytes are reported by offset, counted from 0, and at their line and column, followed by
// a count finding at the same position. Only the first twenty offsets are listed, and bytes after
// a zero byte are not counted.
TEST(TvdirCheck, InvalidGbkListsTheFirstTwentyOffsetsAndACount) {
    // A stray 0x80 before markup only costs the '<' it pairs with.
    std::string page = page_with();
    page.insert(0, "\x80");
    EXPECT_EQ(lines_of(check_page(page)), (std::vector<std::string>{"1:1: invalid-gbk byte 0x80 (offset 0 counted "
                                                                    "from 0)",
                                                                    "1:1: invalid-gbk-count 1 byte"}));

    // Before Chinese text it shifts the character walk, so the "</p>" after the notice is no
    // longer found where it stands: the value runs on into the next entry, as the portal reads it.
    page = page_with();
    // The notice value starts at column 13 ("<p>智能公告=" is 12 bytes), where the inserted byte
    // lands. The finding that the value runs into 智能链接's entry comes first, at column 1 of the
    // same line.
    const std::size_t at = page.find(gbk("今日无事"));
    page.insert(at, "\x80");
    const std::string notice_line = line_of_key("智能公告");
    EXPECT_EQ(lines_of(check_page(page)),
              (std::vector<std::string>{
                  notice_line + ":1: entry-inside-value 智能公告 (its value runs into <p>智能链接=)",
                  notice_line + ":13: invalid-gbk byte 0x80 (offset " + std::to_string(at) + " counted from 0)",
                  notice_line + ":13: invalid-gbk-count 1 byte"}));

    // Twenty-five bad bytes before the section, and more after the zero byte, which do not count.
    const std::string bad = std::string(25, '\xFF');
    // Twenty-five bad bytes, the page, a zero byte, then twenty-five more: 20 offset lines plus
    // one count of 25. The expected order is offset 0, then the count, which shares its position,
    // then offsets 1 to 19 at indexes 2 to 20.
    const auto lines = said(check_page(bad + page_with() + std::string(1, '\0') + bad));
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[0], "invalid-gbk byte 0xFF (offset 0 counted from 0)");
    EXPECT_EQ(lines[1], "invalid-gbk-count 25 bytes");
    EXPECT_EQ(lines[20], "invalid-gbk byte 0xFF (offset 19 counted from 0)");
}

// ---------------------------------------------------------------- page sources

TEST(TvdirSource, AddressesAreFetchedAndFilesRead) {
    std::vector<std::string> asked;
    const auto answering = [&](long status, const std::string &body) {
        return [&asked, status, body](const std::string &address) {
            asked.push_back(address);
            FetchResult r;
            r.outcome = FetchResult::Outcome::Answered;
            r.status = status;
            r.body = body;
            return r;
        };
    };
    const auto fetched = read_page("https://127.0.0.1/d.htm", answering(200, "body"));
    EXPECT_TRUE(fetched.readable);
    EXPECT_EQ(fetched.bytes, "body");
    EXPECT_EQ(fetched.http_status, 200);
    EXPECT_EQ(asked, std::vector<std::string>{"https://127.0.0.1/d.htm"});

    const auto not_found = read_page("http://127.0.0.1/d.htm", answering(404, "gone"));
    EXPECT_TRUE(not_found.readable);
    EXPECT_EQ(not_found.http_status, 404);
    // An answer with an empty body is unreadable even with status 200, while a 404 with a body is
    // readable and keeps its status for check to report.
    EXPECT_FALSE(read_page("http://127.0.0.1/d.htm", answering(200, "")).readable);
    // A result that sets only a reason makes the read fail, with the error "ADDRESS: REASON".
    const auto refused = read_page("http://127.0.0.1/d.htm", [](const std::string &) {
        FetchResult r;
        r.reason = "Couldn't connect to server";
        return r;
    });
    EXPECT_FALSE(refused.readable);
    EXPECT_EQ(refused.error, "http://127.0.0.1/d.htm: Couldn't connect to server");

    asked.clear();
    EXPECT_FALSE(read_page(TVDIR_DATA "/no-such-page.htm", answering(200, "x")).readable);
    EXPECT_FALSE(read_page(TVDIR_DATA, answering(200, "x")).readable); // a folder
    // A page read from a file carries http_status 0, so check reports no HTTP status for it.
    const auto file = read_page(TVDIR_DATA "/nomarkers.htm", answering(200, "x"));
    EXPECT_TRUE(file.readable);
    EXPECT_EQ(file.http_status, 0);
    EXPECT_NE(file.bytes.find("404"), std::string::npos);
    EXPECT_TRUE(asked.empty()); // files never go through HTTP
    // Neither a file: address nor the malformed http:/x is taken as an address to fetch.
    EXPECT_FALSE(is_address_argument("file:///etc/passwd"));
    EXPECT_FALSE(is_address_argument("http:/x"));
}

TEST(TvdirSource, TheCapKeepsWhatThePortalKeepsAndSaysWhatItCut) {
    // A cap of 16 bytes, 64 looked through; each page fed whole and byte by byte.
    const std::string start = gbk("////开始"), end = gbk("////结束");
    const struct {
        const char *name;
        std::string page;
        bool cut;
        std::optional<MarkerPlace> start_marker, end_marker;
        bool whole = true;
    } cases[] = {
        {"within the cap", "ab\n" + start, false, std::nullopt, std::nullopt},
        {"the start marker past the cap", std::string(20, 'x') + "\n\n" + start + "\n" + end, true, MarkerPlace{22, 3},
         MarkerPlace{31, 4}},
        {"a marker across the cap", std::string(12, 'x') + start, true, MarkerPlace{12, 1}, std::nullopt},
        {"a marker wholly before the cap is not past it", start + std::string(30, 'x') + end, true, std::nullopt,
         MarkerPlace{38, 1}},
        {"longer than is looked through", std::string(70, 'x') + start, true, std::nullopt, std::nullopt, false},
    };
    for (const auto &c : cases) {
        // Each page is fed once whole and once a byte at a time, so no result may depend on where
        // the feeds split.
        for (const std::size_t chunk : {c.page.size(), std::size_t{1}}) {
            CapScanner scanner(16, 64);
            bool wanted = true;
            // feed returning false means the scanner wants no more input; finish is called only
            // when the whole page went in while it still wanted more.
            for (std::size_t at = 0; wanted && at < c.page.size(); at += chunk)
                wanted = scanner.feed(std::string_view(c.page).substr(at, chunk));
            if (wanted)
                scanner.finish();
            const PastCap past = scanner.past_cap();
            const std::string name = std::string(c.name) + " in chunks of " + std::to_string(chunk);
            EXPECT_EQ(scanner.kept(), c.page.substr(0, 16)) << name;
            EXPECT_EQ(past.cut, c.cut) << name;
            // size counts the bytes looked through, at most 64; whole is false only when the page
            // ran past them, as with the 78 bytes of the last case.
            EXPECT_EQ(past.size, std::min<std::size_t>(c.page.size(), 64)) << name;
            EXPECT_EQ(past.whole, c.whole) << name;
            const auto same = [](const std::optional<MarkerPlace> &a, const std::optional<MarkerPlace> &b) {
                return a.has_value() == b.has_value() && (!a || (a->offset == b->offset && a->line == b->line));
            };
            EXPECT_TRUE(same(past.start_marker, c.start_marker)) << name;
            EXPECT_TRUE(same(past.end_marker, c.end_marker)) << name;
        }
    }
}

// ---------------------------------------------------------------- stream lists

TEST(TvdirImport, ReadsTheEntriesOfAStreamList) {
    // The list holds a byte-order mark, CRLF line ends, commas inside quoted attributes and in the
    // title, an option line, a blank line, an address with no #EXTINF, and a line that is no
    // address, which yields no entry.
    const auto entries =
        read_playlist("\xEF\xBB\xBF#EXTM3U\r\n"
                      "#EXTINF:-1 tvg-id=\"A.cn\" tvg-name=\"A, the first\" status=online,Title, with comma\r\n"
                      "#EXTVLCOPT:http-referrer=x\r\n"
                      "  http://h/a.m3u8  \r\n"
                      "\r\n"
                      "#EXTINF:5,B [离线]\n"
                      "http://h/b.m3u8\n"
                      "http://h/no-info.m3u8\n"
                      "<p>not an address</p>\n"
                      "#EXTINF:-1 tvg-status=\"OFFLINE\" group-title=\"x\",C (Online)\n"
                      "http://h/c.m3u8\n"
                      "#EXTINF:-1 status=\"timeout\",D\n"
                      "http://h/d.m3u8");
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[4].online, false); // a checker's "timeout"
    EXPECT_EQ(entries[0].line, 4u);
    EXPECT_EQ(entries[0].id, "A.cn");
    EXPECT_EQ(entries[0].name, "A, the first");
    EXPECT_EQ(entries[0].title, "Title, with comma");
    EXPECT_EQ(entries[0].address, "http://h/a.m3u8");
    // online comes from a status attribute when there is one, else from a mark in the title such
    // as [离线], and otherwise stays unset.
    EXPECT_EQ(entries[0].online, true);
    EXPECT_EQ(entries[1].title, "B [离线]");
    EXPECT_EQ(entries[1].online, false);
    EXPECT_EQ(entries[2].title, "");
    EXPECT_EQ(entries[2].online, std::nullopt);
    EXPECT_EQ(entries[3].online, false); // the attribute wins over a mark in the title
}

// Channel keys get an empty fragment '#' appended unless the address has one already. Chinese
// characters, the blank, '<' and '>' are percent-encoded from UTF-8. 信息通道 gets no '#'.
TEST(TvdirImport, StreamValuesKeepWhatAClickAppendsFromTheServer) {
    EXPECT_EQ(stream_value("央视综合", "http://h/live/index.m3u8"), "http://h/live/index.m3u8#");
    EXPECT_EQ(stream_value("央视综合", "http://h/a.m3u8?t=1&u=2"), "http://h/a.m3u8?t=1&u=2#");
    EXPECT_EQ(stream_value("央视综合", "http://h/a.m3u8#start"), "http://h/a.m3u8#start");
    EXPECT_EQ(stream_value("央视综合", "http://h/江苏 台/<p>.m3u8"),
              "http://h/%E6%B1%9F%E8%8B%8F%20%E5%8F%B0/%3Cp%3E.m3u8#");
    EXPECT_EQ(stream_value("信息通道", "http://h/info.m3u8"), "http://h/info.m3u8");
}

// Imports the stream list from the data folder and checks, entry by entry, which key each one
// filled or why it was passed over, then the values written.
TEST(TvdirImport, MatchesTheFixtureListByIdsNamesAndMarks) {
    const auto entries = read_playlist(file_text(TVDIR_DATA "/streams.m3u"));
    const auto import = import_streams(entries);
    ASSERT_TRUE(import.has_value());
    const std::string live = "http://127.0.0.1:8173/live";
    // What each entry became, by the line of its #EXTINF (of its address when it has none): the
    // key it filled, or why not.
    const std::map<std::size_t, std::string> expected = {
        {2, "央视综合"},
        {4, "not used: another entry for 央视经济 is marked online"},
        {6, "央视经济"},
        {8, "上海卫视"},
        {10, "not used: another entry for 湖南卫视 has a higher resolution (1080 lines)"},
        {13, "湖南卫视"},
        {15, "no key"},
        {17, "no key"},
        {19, "not used: its address is not an http or https address"},
        {21, "江苏卫视"},
        {23, "no key"},
    };
    std::map<std::size_t, std::string> became;
    for (const auto &e : import->entries)
        became[e.entry->first_line()] = e.used ? std::string(*e.key) : e.key ? "not used: " + e.why_not : "no key";
    EXPECT_EQ(became, expected);
    EXPECT_EQ(import->filled,
              (std::vector<std::string_view>{"央视综合", "央视经济", "上海卫视", "江苏卫视", "湖南卫视"}));
    EXPECT_EQ(import->empty.size(), 56u);

    // dump_page shows the new page as the portal reads it, one line per key in lookup order, which
    // the value lambda indexes through find_key.
    const auto shown = split_lines(dump_page(import->page));
    const auto value = [&](std::string_view key) { return shown[directory::find_key(key).value()]; };
    EXPECT_EQ(value("央视综合"), "央视综合=" + live + "/cctv1/index.m3u8#");
    EXPECT_EQ(value("央视经济"), "央视经济=" + live + "/cctv2/index.m3u8#");
    // A query keeps its '&' as written; the '#' goes after it.
    EXPECT_EQ(value("湖南卫视"), "湖南卫视=" + live + "/hunan-hd/index.m3u8?token=a&b=1#");
    EXPECT_EQ(value("江苏卫视"), "江苏卫视=" + live + "/%E6%B1%9F%E8%8B%8F/index.m3u8#");
    EXPECT_EQ(value("央视新闻"), "央视新闻=");
    EXPECT_EQ(shown[kKeys.size()], "switch 智能识别 off");
    // A new page has no links: check --partial names only those.
    const auto findings = said(check_page(import->page, {.partial = true}));
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_TRUE(findings[0].starts_with("missing-keys 17 keys have no entry")) << findings[0];
}

// key_of matches a title after folding it. Resolution, codec, frame-rate and availability marks
// and backup suffixes are taken off, and traditional characters and full-width forms are mapped.
// resolution_mark reads 1080p, 1080i, 4K (as 2160) and (576p), and gives 0 when there is none.
TEST(TvdirImport, TitlesAreFoldedBeforeTheyAreMatched) {
    const struct {
        std::string_view title;
        std::optional<std::string_view> key;
        int resolution;
    } cases[] = {
        {"北京卫视 1080p", "北京卫视", 1080},  {"北京卫视1080P", "北京卫视", 1080},
        {"CCTV-1 1080i", "央视综合", 1080},    {"CCTV-1 HEVC", "央视综合", 0},
        {"CCTV-1 H.265 4K", "央视综合", 2160}, {"CCTV-5 50FPS", "央视体育", 0},
        {"湖南卫视 备用", "湖南卫视", 0},      {"湖南卫视-备用2", "湖南卫视", 0},
        {"湖南衛視", "湖南卫视", 0},           {"東方衛視 [Not 24/7]", "上海卫视", 0},
        {"ＣＣＴＶ－１", "央视综合", 0},       {"吉林卫视 (576p) [Not 24/7]", "吉林卫视", 576},
        {"CCTV-5+ 1080p", std::nullopt, 1080}, // CCTV-5+ is not CCTV-5
        {"CCTV-11 1080p", "央视戏曲", 1080},   // the mark, not the channel's number, taken off
    };
    for (const auto &c : cases) {
        StreamEntry entry;
        entry.title = std::string(c.title);
        const auto key = key_of(entry);
        EXPECT_EQ(key ? std::optional<std::string_view>(*key) : std::nullopt, c.key) << c.title;
        EXPECT_EQ(resolution_mark(c.title), c.resolution) << c.title;
    }
}

// import_streams keeps one entry per key: an online one first, then the highest resolution, where
// a RESOLUTION on an #EXT-X-STREAM-INF line counts as a mark, then one without [Not 24/7], and
// else the first in the list.
TEST(TvdirImport, PicksTheBestOnlineEntryOfEachKey) {
    // Per key, the address of the entry that must win, and the list's entries for it.
    const struct {
        const char *name;
        std::string list;
        std::string chosen;
    } cases[] = {
        {"online before resolution",
         "#EXTINF:-1 status=\"offline\",吉林卫视 (1080p)\nhttp://h/a\n#EXTINF:-1 status=\"online\",吉林卫视 (240p)\n"
         "http://h/b\n",
         "http://h/b#"},
        {"among online entries the highest resolution",
         "#EXTINF:-1 status=\"online\",吉林卫视 (240p) [Not 24/7]\nhttp://h/a\n"
         "#EXTINF:-1 status=\"online\",吉林卫视 (576p)\nhttp://h/b\n",
         "http://h/b#"},
        {"a playlist's RESOLUTION counts as a mark",
         "#EXTINF:-1,湖南卫视 (576p)\nhttp://h/a\n#EXTINF:-1,湖南卫视\n"
         "#EXT-X-STREAM-INF:BANDWIDTH=5000000,RESOLUTION=1920x1080\nhttp://h/b\n",
         "http://h/b#"},
        {"at the same resolution, not Not 24/7",
         "#EXTINF:-1,湖南卫视 (720p) [Not 24/7]\nhttp://h/a\n#EXTINF:-1,湖南卫视 (720p)\nhttp://h/b\n", "http://h/b#"},
        {"else the first", "#EXTINF:-1,湖南卫视\nhttp://h/a\n#EXTINF:-1,湖南卫视 备用\nhttp://h/b\n", "http://h/a#"},
    };
    for (const auto &c : cases) {
        const auto import = import_streams(read_playlist(c.list));
        ASSERT_TRUE(import.has_value()) << c.name;
        ASSERT_EQ(import->filled.size(), 1u) << c.name;
        const auto shown = split_lines(dump_page(import->page));
        // filled[0] is the single key filled; its dump line is found by lookup index, and the
        // value after '=' is compared.
        const std::string line = shown[directory::find_key(import->filled[0]).value()];
        EXPECT_EQ(line.substr(line.find('=') + 1), c.chosen) << c.name;
    }
}

// list_text tells UTF-8, with or without byte-order mark, from GBK, and reports Unknown when the
// bytes fit neither. For the known ones its text reads the title back as UTF-8.
TEST(TvdirImport, AListSavedAsGbkIsReadAsGbk) {
    const std::string utf8 = "#EXTINF:-1,湖南卫视\nhttp://h/a\n";
    const struct {
        std::string bytes;
        ListText::Encoding encoding;
    } cases[] = {
        {utf8, ListText::Encoding::Utf8},
        {"\xEF\xBB\xBF" + utf8, ListText::Encoding::Utf8},
        {gbk_from_utf8(utf8), ListText::Encoding::Gbk},
        {"#EXTINF:-1,\xFF\xFE\nhttp://h/a\n", ListText::Encoding::Unknown},
    };
    for (const auto &c : cases) {
        const ListText text = list_text(c.bytes);
        EXPECT_EQ(text.encoding, c.encoding) << c.bytes;
        if (c.encoding != ListText::Encoding::Unknown) {
            EXPECT_EQ(read_playlist(text.text).at(0).title, "湖南卫视") << c.bytes;
        }
    }
}

// Two entries, one matched by id and one by title. 央视综合 has an entry on the page, whose value is
// replaced in place, while 央视新闻 has none and gets one added right before ////结束. Every other byte
// must stay as it was, and the result must check clean.
TEST(TvdirImport, OntoAPageKeepsItsOtherEntries) {
    const std::vector<StreamEntry> entries = {{1, "CCTV1.cn", "", "", "http://h/1.m3u8", std::nullopt},
                                              {2, "", "", "CCTV-新闻", "http://h/13.m3u8", std::nullopt}};
    // 央视新闻 has no entry on the page: it is added before the end marker.
    const std::string page = page_with({{"央视新闻", ""}});
    const auto import = import_streams(entries, page);
    ASSERT_TRUE(import.has_value());
    EXPECT_EQ(check_page(import->page), std::vector<Finding>{});
    std::string expected = page;
    const std::string old_value = gbk("<p>央视综合=http://127.0.0.1/v2</p>");
    expected.replace(expected.find(old_value), old_value.size(), gbk("<p>央视综合=http://h/1.m3u8#</p>"));
    expected.insert(expected.find(gbk("////结束")), gbk("<p>央视新闻=http://h/13.m3u8#</p>\n"));
    EXPECT_EQ(import->page, expected);
    EXPECT_EQ(import->kept.size(), 59u);
    EXPECT_TRUE(import->empty.empty());

    // A page without a section gives no import at all.
    EXPECT_FALSE(import_streams(entries, std::string_view("<html>no section</html>")).has_value());
}

// When an entry the import would edit, or add entries after, is not closed by </p>, the import
// writes nothing (its page stays empty), and tangled names each conflict with its line.
TEST(TvdirImport, OntoAPageRefusesEditsThatWouldChangeAnotherKey) {
    const std::vector<StreamEntry> entries = {{1, "CCTV1.cn", "", "", "http://h/1.m3u8", std::nullopt},
                                              {2, "", "", "CCTV-新闻", "http://h/13.m3u8", std::nullopt}};
    const std::string last_key(kKeys.back().key);
    const std::string last_then_unclosed = "<p>" + last_key + "=http://x/</p>\n<p>央视综合=http://old/1\n";
    const std::string last_unclosed = "<p>" + last_key + "=http://x/\n";
    // line() gives "line N" for a key's page_with line, shifted by after: -1 when an empty raw
    // text above it removed a line.
    const auto line = [](std::string_view key, int after = 0) {
        return "line " + std::to_string(std::stoi(line_of_key(key)) + after);
    };
    const struct {
        const char *name;
        std::map<std::string_view, std::string_view> raw;
        std::vector<std::string> tangled;
    } cases[] = {
        {"the edited value runs into the next entry",
         {{"央视综合", "<p>央视综合=http://old/1.m3u8\n"}},
         {line("央视综合") + ": the value of 央视综合 runs into <p>央视经济= on " + line("央视经济") +
          " (its </p> is missing); end it with </p>"}},
        {"the edited entry stands inside another's value",
         {{"央视综合", "<p>央视歌曲=http://old/3 <p>央视综合=http://old/1</p>\n"}, {"央视歌曲", ""}},
         {line("央视综合") + ": the entry of 央视综合 stands inside the value of 央视歌曲 (" + line("央视综合") +
          "), whose </p> is missing; end that value with </p>"}},
        {"the edited entry is not closed before the end marker",
         {{"央视综合", ""}, {kKeys.back().key, last_then_unclosed}},
         {line(kKeys.back().key) + // one line down, and one up for the entry dropped
          ": the entry of 央视综合 has no </p> before ////结束; close it, and check that its value is what you meant"}},
        {"an unclosed entry would swallow the entries added",
         {{"央视新闻", ""}, {kKeys.back().key, last_unclosed}},
         {line(kKeys.back().key, -1) + ": the entry of " + last_key +
          " has no </p> before ////结束, so the entries added there would become its value; close it first"}},
    };
    for (const auto &c : cases) {
        const auto import = import_streams(entries, page_with(c.raw));
        ASSERT_TRUE(import.has_value()) << c.name;
        EXPECT_EQ(import->tangled, c.tangled) << c.name;
        EXPECT_TRUE(import->page.empty()) << c.name;
    }
}

// page is "<html>", the section, then "</html>". A cap at its full size cuts nothing, and a cap
// one byte short or ending right after the end marker cuts only the tail. One byte less cuts the
// end marker, so the portal reads no entry.
TEST(TvdirImport, SaysWhereThePortalsReadingLimitCutsAPage) {
    const std::string page = "<html>" + gbk("////开始<p>赤=http://x/</p>////结束") + "</html>";
    const std::size_t end_marker_ends = page.find("</html>");
    const struct {
        std::size_t cap;
        CapEffect effect;
    } cases[] = {
        {page.size(), CapEffect::None},
        {page.size() - 1, CapEffect::TailPastCap},
        {end_marker_ends, CapEffect::TailPastCap},
        {end_marker_ends - 1, CapEffect::NothingRead}, // the end marker cut
        {3, CapEffect::NothingRead},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cap_effect(page, c.cap), c.effect) << c.cap;
}

// ---------------------------------------------------------------- the tool as a process

class TvdirTool : public ::testing::Test {
protected:
    // The child clears these as well; this covers reads a test makes in its own process, such as
    // read_page after a redirect.
    void SetUp() override {
        // Loopback requests must never go through a proxy named in the environment.
        for (const char *name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(name);
    }
};

TEST_F(TvdirTool, FixturePages) {
    const std::string data = TVDIR_DATA;
    // What check finds on the faulty page, but for its missing keys.
    const std::string faulty_findings =
        "2:1: invalid-gbk byte 0xFF (offset 49 counted from 0)\n"
        "2:1: invalid-gbk-count 2 bytes\n"
        "5:1: duplicate-key 水平扫描 (2 entries, the first counts: line 4)\n"
        "7:13: not-a-web-address 央视综合=file:///etc/passwd\n"
        "8:1: entry-inside-value 央视歌曲 (its value runs into <p>央视国际=)\n"
        "76:13: switch-not-a-number 智能识别=abc\n"
        "77:1: switch-empty 解除封印\n"
        "85:17: invalid-gbk byte 0x80 (offset 4127 counted from 0)\n"
        "88:9: not-a-web-address 上网= http://127.0.0.1:8173/remote1.htm (a blank stands before the address: remove "
        "it)\n"
        "89:1: upper-case-tag <P>广播= is not read as 广播: an entry starts with lower-case <p>\n"
        "94:1: unclosed-entry 信息通道\n";
    // Exit code 0 when check finds nothing but warnings, 1 when it finds faults, and 2 for every
    // row that leaves standard output empty. Those are an unreadable path or folder, a wrong
    // command or argument count, an option the command refuses or a bad option value, and probe on
    // nomarkers.htm.
    const struct {
        std::vector<std::string> args;
        int exit_code;
        std::string out;
    } cases[] = {
        {{"show", data + "/clean.htm"}, 0, file_text(data + "/clean.show.txt")},
        {{"check", data + "/clean.htm"},
         0,
         "75:47: warning: character-reference 信息通道: &amp; stays in the address as it is written; the portal "
         "does not decode it\n"},
        {{"check", data + "/faulty.htm"}, 1, faulty_findings + "95:1: missing-keys 1 key has no entry: 央视经济\n"},
        // 央视经济 is a channel, which a partial directory may leave out.
        {{"check", "--partial", data + "/faulty.htm", "--verbose"}, 1, faulty_findings},
        {{"check", data + "/nomarkers.htm"},
         1,
         "1:1: missing-start-marker no ////开始 on the page: the portal reads no entry\n"},
        {{"check", data + "/zerobyte.htm"},
         1,
         "3:1: missing-end-marker no ////结束 after ////开始: the portal reads no entry\n"
         "23:1: zero-byte the page text ends at this zero byte (offset 1045), before the end marker\n"},
        {{"show", data + "/no-such-page.htm"}, 2, ""},
        {{"check", data}, 2, ""},
        {{"show"}, 2, ""},
        {{"list", data + "/clean.htm"}, 2, ""},
        {{"show", data + "/clean.htm", "extra"}, 2, ""},
        {{"show", "--verbose", data + "/clean.htm"}, 2, ""},
        {{"check", "--jobs", "2", data + "/clean.htm"}, 2, ""},
        {{"probe", "--jobs", "0", data + "/clean.htm"}, 2, ""},
        {{"probe", "--timeout", "-1", data + "/clean.htm"}, 2, ""},
        {{"probe", "--timeout", data + "/clean.htm"}, 2, ""},
        {{"probe", data + "/nomarkers.htm"}, 2, ""},
    };
    for (const auto &c : cases) {
        const ToolRun run = run_tvdir(c.args);
        EXPECT_EQ(run.exit_code, c.exit_code) << ::testing::PrintToString(c.args);
        EXPECT_EQ(run.out, c.out) << ::testing::PrintToString(c.args);
    }

    // The faulty page as the portal reads it: the first duplicate, a value cut at the next </p>.
    const auto faulty = split_lines(run_tvdir({"show", data + "/faulty.htm"}).out);
    ASSERT_EQ(faulty.size(), kKeys.size() + 2);
    EXPECT_EQ(faulty[directory::DirectoryKey("水平扫描").index()], "水平扫描=640");
    EXPECT_EQ(faulty[directory::DirectoryKey("信息通道").index()], "信息通道=");
    EXPECT_EQ(faulty[directory::DirectoryKey("智变公告").index()], "智变公告=欢迎\\x80收看 <b>节目</b>");
    EXPECT_EQ(faulty[kKeys.size()], "switch 智能识别 off");
}

// The loopback server answers every request with the clean page; fetched over HTTP it must show
// exactly as the file does.
TEST_F(TvdirTool, FetchesAddressesOverHttp) {
    const std::string page = file_text(TVDIR_DATA "/clean.htm");
    tv::test::LoopbackHttpServer server(
        [&](const tv::test::ReceivedRequest &, tv::test::ResponseStream &out) {
            out.send(tv::test::http_response(200, "OK", page));
        },
        std::chrono::seconds(20));
    const ToolRun fetched = run_tvdir({"show", server.url("/directory.htm")});
    EXPECT_EQ(fetched.exit_code, 0);
    EXPECT_EQ(fetched.out, file_text(TVDIR_DATA "/clean.show.txt"));

    // An error page: its status first, then what its body lacks.
    tv::test::LoopbackHttpServer missing(
        [&](const tv::test::ReceivedRequest &, tv::test::ResponseStream &out) {
            out.send(tv::test::http_response(404, "Not Found", "<h1>Not Found</h1>"));
        },
        std::chrono::seconds(20));
    const ToolRun not_found = run_tvdir({"check", missing.url("/directory.htm")});
    EXPECT_EQ(not_found.exit_code, 1);
    EXPECT_EQ(not_found.out,
              "1:1: http-status the address answered HTTP 404; the portal reads that answer's body as the page\n"
              "1:1: missing-start-marker no ////开始 on the page: the portal reads no entry\n");
    // probe exits 2 on an address that answers 404.
    EXPECT_EQ(run_tvdir({"probe", missing.url("/directory.htm")}).exit_code, 2);

    // unused_loopback_port gives a port nothing listens on, so the read fails: exit 2 and nothing
    // on standard output.
    const std::string nobody = "http://127.0.0.1:" + std::to_string(tv::test::unused_loopback_port()) + "/d.htm";
    const ToolRun refused = run_tvdir({"check", nobody});
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_EQ(refused.out, "");
}

TEST_F(TvdirTool, APageOverTheCapGetsTheSameFindingFromAFileAndOverHttp) {
    // 9 MB of filler, then the section: its start marker stands past the 8 MiB the portal reads.
    const std::string filler_line = "<div>filler</div>\n";
    std::string page;
    // Filler lines of one length until at least 9,000,000 bytes, so page.size() /
    // filler_line.size() is exactly the number of lines before the marker, and page.size() at that
    // point is the marker's offset.
    while (page.size() < 9'000'000)
        page += filler_line;
    const std::size_t lines_before = page.size() / filler_line.size();
    const std::size_t marker_at = page.size();
    page += gbk_from_utf8("////开始\n<p>水平扫描=640</p>\n////结束\n");
    const std::string path = ::testing::TempDir() + "tvdir-over-the-cap.htm";
    std::ofstream(path, std::ios::binary) << page;
    tv::test::LoopbackHttpServer server(
        [&](const tv::test::ReceivedRequest &, tv::test::ResponseStream &out) {
            out.send(tv::test::http_response(200, "OK", page));
        },
        std::chrono::seconds(30));

    const std::string where =
        "at byte " + std::to_string(marker_at) + " (line " + std::to_string(lines_before + 1) + ")";
    // The same two findings, both at 1:1, must come whether the page is read from the file or
    // served by the loopback server; 8 MiB is 8388608 bytes.
    const std::string expected = "1:1: warning: page-cut the page is " + std::to_string(page.size()) +
                                 " bytes; the portal reads only its first 8 MiB (8388608 bytes), and so does tvdir; "
                                 "////开始 stands past them, " +
                                 where +
                                 "\n1:1: missing-start-marker no ////开始 in the first 8 MiB, which is all the portal "
                                 "reads, so it reads no entry; ////开始 stands past them, " +
                                 where + "\n";
    for (const std::string &source : {path, server.url("/directory.htm")}) {
        const ToolRun run = run_tvdir({"check", source});
        EXPECT_EQ(run.exit_code, 1) << source;
        EXPECT_EQ(run.out, expected) << source;
        // show prints what the portal stores: nothing.
        const auto shown = split_lines(run_tvdir({"show", source}).out);
        ASSERT_FALSE(shown.empty()) << source;
        EXPECT_EQ(shown.front(), "水平扫描=") << source;
    }
    std::remove(path.c_str());
}

TEST_F(TvdirTool, AnAnswerCutShortPastTheCapIsStillThePage) {
    // The portal keeps the first 8 MiB; what goes wrong after them does not unmake the page.
    std::string page = gbk_from_utf8("////开始\n<p>水平扫描=640</p>\n////结束\n");
    // The section sits at the start and blanks pad the page to 9,000,000 bytes. The header
    // promises 20,000,000 but only the page follows, so the tool can say only that the page is
    // more than 9000000 bytes, and the section within the first 8 MiB still counts.
    page.resize(9'000'000, ' ');
    tv::test::LoopbackHttpServer server(
        [&](const tv::test::ReceivedRequest &, tv::test::ResponseStream &out) {
            out.send("HTTP/1.1 200 OK\r\nContent-Length: 20000000\r\nConnection: close\r\n\r\n" + page);
        },
        std::chrono::seconds(30));
    const ToolRun run = run_tvdir({"check", "--partial", server.url("/directory.htm")});
    const auto lines = split_lines(run.out);
    ASSERT_FALSE(lines.empty()) << run.out;
    EXPECT_EQ(lines[0], "1:1: warning: page-cut the page is more than 9000000 bytes; the portal reads only its first 8 "
                        "MiB (8388608 bytes), and so does tvdir");
}

TEST_F(TvdirTool, AFailedReadAfterARedirectSaysWhereItLed) {
    const std::string nowhere = "http://127.0.0.1:" + std::to_string(tv::test::unused_loopback_port()) + "/d.htm";
    // The server answers every request with a 302 to a loopback port nothing listens on. read_page
    // runs in the test process, and its error names the requested address, the one redirect and
    // its target before the reason.
    tv::test::LoopbackHttpServer server(
        [&](const tv::test::ReceivedRequest &, tv::test::ResponseStream &out) {
            out.send(tv::test::http_response(302, "Found", "", "Location: " + nowhere + "\r\n"));
        },
        std::chrono::seconds(20));
    const PageBytes page = read_page(server.url("/directory.htm"));
    EXPECT_FALSE(page.readable);
    EXPECT_TRUE(page.error.starts_with(server.url("/directory.htm") + " (redirected once, to " + nowhere + "): "))
        << page.error;
}

TEST_F(TvdirTool, ImportsAStreamListOntoAPageThatThenPassesCheck) {
    const std::string data = TVDIR_DATA;
    // Imports onto the clean page, saves the result and checks it. Expect exit 0, list values for
    // the keys the list fills, and 北京卫视, which the list does not fill, keeping the page's own
    // value.
    const ToolRun onto = run_tvdir({"import", data + "/streams.m3u", "--onto", data + "/clean.htm"});
    EXPECT_EQ(onto.exit_code, 0);
    const std::string path = ::testing::TempDir() + "tvdir-imported.htm";
    std::ofstream(path, std::ios::binary) << onto.out;
    const ToolRun checked = run_tvdir({"check", path});
    EXPECT_EQ(checked.exit_code, 0) << checked.out;
    const auto shown = split_lines(run_tvdir({"show", path}).out);
    ASSERT_EQ(shown.size(), kKeys.size() + 2);
    EXPECT_EQ(shown[directory::DirectoryKey("上海卫视").index()],
              "上海卫视=http://127.0.0.1:8173/live/dragon/index.m3u8#");
    EXPECT_EQ(shown[directory::DirectoryKey("北京卫视").index()], "北京卫视=http://127.0.0.1:8173/play.htm?ch=sat1");
    std::remove(path.c_str());

    const struct {
        std::vector<std::string> args;
        int exit_code;
    } cases[] = {
        {{"import", data + "/streams.m3u"}, 0},
        {{"import", data + "/clean.htm"}, 2},                                      // names no stream
        {{"import", data + "/streams.m3u", "--onto", data + "/nomarkers.htm"}, 2}, // no section to import onto
        {{"import", data + "/no-such-list.m3u"}, 2},
        {{"import", data + "/streams.m3u", "--onto"}, 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(run_tvdir(c.args).exit_code, c.exit_code) << ::testing::PrintToString(c.args);
}

// Pages and lists written for one test, removed with it.
class TvdirImportFiles : public TvdirTool {
protected:
    std::string path(const std::string &name) { return folder_ + "/" + name; }
    void write_file(const std::string &name, const std::string &bytes) {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    // Sorted names of what the folder holds, to check that no temporary file is left behind.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // mkdtemp fills in the XXXXXX of folder_ in place, so folder_ names the new folder afterwards;
    // a failed ASSERT here stops the test before its body runs.
    void SetUp() override {
        TvdirTool::SetUp();
        folder_ = ::testing::TempDir() + "tvdir-import-XXXXXX";
        ASSERT_NE(mkdtemp(folder_.data()), nullptr);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    const std::string data_ = TVDIR_DATA;
    const std::string list_ = data_ + "/streams.m3u";

private:
    std::string folder_;
};

TEST_F(TvdirImportFiles, WritingOntoThePageThroughStandardOutputIsRefused) {
    write_file("page.htm", file_text(data_ + "/clean.htm"));
    // run_tvdir_into truncates page.htm as standard output before tvdir starts, as a shell
    // redirect would. tvdir must see that standard output is the page it was asked to read, exit
    // 2, and point to --output on standard error.
    const ToolRun run = test::run_tvdir_into({"import", list_, "--onto", path("page.htm")}, path("page.htm"));
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.out.find("standard output is " + path("page.htm") + " itself"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("--output " + path("page.htm")), std::string::npos) << run.out;
}

TEST_F(TvdirImportFiles, OutputReplacesThePageInOneStepKeepingItsPermissions) {
    // The result of the same import written to standard output, to compare the in-place result
    // with.
    const std::string expected = run_tvdir({"import", list_, "--onto", data_ + "/clean.htm"}).out;
    write_file("page.htm", file_text(data_ + "/clean.htm"));
    std::filesystem::permissions(path("page.htm"), std::filesystem::perms(0640));
    const ToolRun run = run_tvdir({"import", list_, "--onto", path("page.htm"), "--output", path("page.htm")});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, ""); // nothing on standard output
    EXPECT_EQ(file_text(path("page.htm")), expected);
    // The replaced file keeps mode 0640.
    EXPECT_EQ(std::filesystem::status(path("page.htm")).permissions(), std::filesystem::perms(0640));
    EXPECT_EQ(files(), std::vector<std::string>{"page.htm"}); // no temporary file left

    // A folder that does not exist: the reason, and nothing written.
    EXPECT_EQ(run_tvdir({"import", list_, "--output", path("no/such/page.htm")}).exit_code, 2);
}

TEST_F(TvdirImportFiles, PagesAndListsPastThePortalsCapAreReadWhole) {
    const std::string clean = file_text(data_ + "/clean.htm");
    const std::string small = run_tvdir({"import", list_, "--onto", data_ + "/clean.htm"}).out;
    // 9u << 20 is 9 MiB of x's inside an HTML comment, more than the 8 MiB the portal reads;
    // padded inserts it right before the first occurrence of before.
    const std::string padding = "<!--" + std::string(9u << 20, 'x') + "-->";
    const auto padded = [&](std::string page, const std::string &before) {
        return page.insert(page.find(before), padding);
    };

    // The page's tail past 8 MiB: every byte kept, the edits made as on the short page.
    write_file("long.htm", padded(clean, "</body>"));
    const ToolRun tail = test::run_tvdir_into(
        {"import", list_, "--onto", path("long.htm"), "--output", path("out.htm")}, path("stdout"));
    EXPECT_EQ(tail.exit_code, 0) << tail.out;
    // With the padding before </body> the section lies within the cap. The import edits it as on
    // the short page, keeps every padded byte, and notes the size on standard error.
    EXPECT_TRUE(file_text(path("out.htm")) == padded(small, "</body>")) << "the long page differs";
    EXPECT_NE(tail.out.find("tvdir: note: the page is"), std::string::npos) << tail.out;

    // Its end marker past 8 MiB: the portal would read nothing, so nothing is written.
    write_file("late-end.htm", padded(clean, gbk("////结束")));
    const ToolRun late = test::run_tvdir_into(
        {"import", list_, "--onto", path("late-end.htm"), "--output", path("late-out.htm")}, path("stdout"));
    EXPECT_EQ(late.exit_code, 1);
    EXPECT_NE(late.out.find("nothing written"), std::string::npos) << late.out;
    EXPECT_FALSE(std::filesystem::exists(path("late-out.htm")));

    // A stream list past 8 MiB is read to its end: its last entries count.
    write_file(
        "long.m3u", "#EXTM3U\n#" + std::string(9u << 20, 'x') + "\n" + [&] {
            const std::string original = file_text(list_);
            return original.substr(original.find('\n') + 1);
        }());
    const ToolRun list = run_tvdir({"import", path("long.m3u"), "--onto", data_ + "/clean.htm"});
    EXPECT_EQ(list.exit_code, 0);
    EXPECT_TRUE(list.out == small) << "the long list's page differs";
}

// tr_in(chinese, id, args) uses the catalogue's text for id when chinese is set and fills {1}, {2}
// and {3} from args. An id not in the catalogue is used as it stands, and a placeholder with no
// argument stays in the text.
TEST(TvdirMessages, ChineseFromTheCatalogueEnglishOtherwise) {
    const struct {
        bool chinese;
        std::string_view id;
        std::vector<std::string_view> args;
        std::string out;
    } cases[] = {
        {true, "{1} keys have no entry", {"3"}, "3 个键没有条目"},
        {false, "{1} keys have no entry", {"3"}, "3 keys have no entry"},
        {true,
         "{1} ({2} entries, the first counts: {3})",
         {"水平扫描", "2", "第 4 行"},
         "水平扫描（有 2 个条目，以第一个为准：第 4 行）"},
        {true, "not in the catalogue: {1}", {"x"}, "not in the catalogue: x"}, // English stands in
        {true, "{2} before {1}, {3} left as it is", {"a", "b"}, "b before a, {3} left as it is"},
    };
    for (const auto &c : cases) {
        std::string out;
        // tr_in takes its arguments as a braced list, so there is one call per argument count.
        if (c.args.size() == 1)
            out = tr_in(c.chinese, c.id, {c.args[0]});
        else if (c.args.size() == 2)
            out = tr_in(c.chinese, c.id, {c.args[0], c.args[1]});
        else
            out = tr_in(c.chinese, c.id, {c.args[0], c.args[1], c.args[2]});
        EXPECT_EQ(out, c.out) << c.id;
    }
}

TEST_F(TvdirTool, SpeaksChineseUnderAChineseLocaleAndKeepsItsFindingWords) {
    // set() puts a variable into the test process's environment, or removes it on nullptr; the
    // child started by run_tvdir inherits it through execv.
    const auto set = [](const char *name, const char *value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    };
    // Chinese when LC_ALL or LANG names a Chinese locale, unless LANGUAGE puts another language
    // first. LANGUAGE putting Chinese first wins over an English LANG, LC_ALL=C means English, and
    // nothing set means English.
    const struct {
        const char *lc_all, *lang, *language;
        bool chinese;
    } cases[] = {
        {nullptr, "zh_CN.UTF-8", nullptr, true},    {"zh_TW.UTF-8", "en_GB.UTF-8", nullptr, true},
        {nullptr, "en_US.UTF-8", "zh_CN:en", true}, {nullptr, "zh_CN.UTF-8", "en", false},
        {"C", "zh_CN.UTF-8", "zh_CN", false}, // LC_ALL=C: messages in English, whatever else says
        {nullptr, nullptr, nullptr, false},
    };
    for (const auto &c : cases) {
        set("LC_ALL", c.lc_all);
        // LC_MESSAGES is cleared so a value from the surrounding environment cannot decide the
        // case.
        unsetenv("LC_MESSAGES");
        set("LANG", c.lang);
        set("LANGUAGE", c.language);
        const auto lines = split_lines(run_tvdir({"check", TVDIR_DATA "/faulty.htm"}).out);
        ASSERT_FALSE(lines.empty());
        // Only the message text changes: the position, the finding word missing-keys and the key
        // name stay the same in both languages.
        EXPECT_EQ(lines.back(), c.chinese ? "95:1: missing-keys 1 个键没有条目: 央视经济"
                                          : "95:1: missing-keys 1 key has no entry: 央视经济")
            << (c.lang ? c.lang : "-");
        // --help follows the same choice; in Chinese it begins with 用法：.
        const std::string help = run_tvdir({"--help"}).out;
        EXPECT_EQ(help.starts_with("用法：tvdir show"), c.chinese) << help.substr(0, 40);
    }
    // Removed so later tests run without them.
    for (const char *name : {"LC_ALL", "LANG", "LANGUAGE"})
        unsetenv(name);
}

TEST_F(TvdirTool, NamesTheEncodingOfTheUtf8DemoPage) {
    // TV_DEMO_UTF8_PAGE is a UTF-8 page: check must give exactly one finding, the encoding one,
    // and exit 1.
    const ToolRun run = run_tvdir({"check", TV_DEMO_UTF8_PAGE});
    EXPECT_EQ(run.exit_code, 1);
    const auto lines = split_lines(run.out);
    ASSERT_EQ(lines.size(), 1u) << run.out;
    EXPECT_NE(lines[0].find(": encoding the page is UTF-8"), std::string::npos) << lines[0];
}

TEST_F(TvdirTool, ShowsTheDemoPage) {
    // The demo page the local server publishes; before it exists, the clean fixture stands in.
    std::string page = TV_DEMO_PAGE;
    if (!std::ifstream(page))
        page = TVDIR_DATA "/clean.htm";
    const ToolRun run = run_tvdir({"show", page});
    EXPECT_EQ(run.exit_code, 0);
    const auto lines = split_lines(run.out);
    ASSERT_EQ(lines.size(), kKeys.size() + 2) << page;
    for (std::size_t i = 0; i < kKeys.size(); ++i)
        EXPECT_TRUE(lines[i].starts_with(std::string(kKeys[i].key) + "=")) << lines[i];
    // Each switch line must read either on or off; the demo page's own values are not fixed here.
    for (const auto &[line, key] : {std::pair{lines[kKeys.size()], "智能识别"}, {lines[kKeys.size() + 1], "解除封印"}})
        EXPECT_TRUE(line == std::string("switch ") + key + " on" || line == std::string("switch ") + key + " off")
            << line;
}

} // namespace
} // namespace tv::tvdir
