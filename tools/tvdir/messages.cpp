/*
 * Translates tvdir's messages: chinese_messages decides the language once per process, tr_in looks
 * the English id up in a table built from the compiled Chinese catalogue, then fills {N}
 * placeholders from the arguments. tr is tr_in with that language.
 */
#include "messages.h"

#include <cstdlib>
#include <string>
#include <unordered_map>
#ifdef _WIN32
#include <windows.h>
#endif

namespace tv::tvdir {

namespace {

struct CatalogueEntry {
    std::string_view id;
    std::string_view text;
};

// The translations of po/zh_CN.po, made by po/po-to-table at build time.
constexpr CatalogueEntry kChinese[] = {
#include "catalogue_zh_CN.inc"
};

const std::unordered_map<std::string_view, std::string_view> &chinese_catalogue() {
    // Built once, on first use; if an id appears twice, emplace keeps its first translation.
    static const std::unordered_map<std::string_view, std::string_view> table = [] {
        std::unordered_map<std::string_view, std::string_view> out;
        for (const CatalogueEntry &entry : kChinese)
            out.emplace(entry.id, entry.text);
        return out;
    }();
    return table;
}

#ifndef _WIN32
std::string_view environment(const char *name) {
    const char *value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

bool locale_is_chinese() {
    std::string_view locale = environment("LC_ALL");
    if (locale.empty())
        locale = environment("LC_MESSAGES");
    if (locale.empty())
        locale = environment("LANG");
    // A C or POSIX locale turns translation off, even when LANGUAGE names Chinese.
    if (locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C."))
        return false;
    // LANGUAGE lists the languages wanted, in order, as gettext reads it.
    const std::string_view languages = environment("LANGUAGE");
    if (!languages.empty())
        locale = languages.substr(0, languages.find(':'));
    return locale.starts_with("zh");
}
#endif

} // namespace

bool chinese_messages() {
#ifdef _WIN32
    static const bool chinese = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE;
#else
    // Read once; later changes to the environment have no effect.
    static const bool chinese = locale_is_chinese();
#endif
    return chinese;
}

std::string tr_in(bool chinese, std::string_view english, std::initializer_list<std::string_view> args) {
    std::string_view text = english;
    if (chinese) {
        const auto &catalogue = chinese_catalogue();
        // An id missing from the catalogue falls back to its English text.
        if (const auto it = catalogue.find(english); it != catalogue.end())
            text = it->second;
    }
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // {N}: the N-th argument, N from 1 to 9.
        if (text[i] == '{' && i + 2 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9' && text[i + 2] == '}') {
            const auto n = static_cast<std::size_t>(text[i + 1] - '1');
            // E.g. "{2}" gives n = 1, the second argument; with fewer arguments the braces are
            // copied literally, as is "{10}".
            if (n < args.size()) {
                out.append(*(args.begin() + n));
                // Skips the digit and '}'; the loop's ++i passes the '{'.
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string tr(std::string_view english, std::initializer_list<std::string_view> args) {
    return tr_in(chinese_messages(), english, args);
}

} // namespace tv::tvdir
