#pragma once
// tvdir's messages in the user's language. Every message is written in English in the code, and
// that English text is its id in the catalogue translators keep (po/zh_CN.po, gettext's format);
// the build turns the catalogue into a table compiled into the program, on Linux and Windows
// alike. Finding tags, statuses and key names are never translated, so scripts keep working.
#include <initializer_list>
#include <string>
#include <string_view>

namespace tv::tvdir {

// Whether messages are shown in Chinese: on Linux when the locale of messages (LC_ALL, else
// LC_MESSAGES, else LANG; LANGUAGE first when that locale is not C) is Chinese, on Windows when
// the user's UI language is.
bool chinese_messages();

// Marks a text as a catalogue id that is translated later, where it is used, through tr().
constexpr std::string_view message_id(std::string_view english) {
    return english;
}

// The message `english` in the user's language, with {1}, {2}, … replaced by `args` in order.
std::string tr(std::string_view english, std::initializer_list<std::string_view> args = {});

// The same, in the language given, for tests and for the catalogue's own checks.
std::string tr_in(bool chinese, std::string_view english, std::initializer_list<std::string_view> args = {});

} // namespace tv::tvdir
