#pragma once
// What to start on current Windows for the tools the portal starts by name that Windows no longer
// ships. The name itself is always tried first; these follow, in order, when it cannot be started.
#include <array>
#include <string_view>

namespace tv::platform::windows_desktop {

// Command lines that can stand in for one tool, in order of preference; unused slots are empty.
using StandIns = std::array<std::wstring_view, 3>;

struct ToolStandIns {
    std::string_view tool; // lower-case command name, without ".exe"
    StandIns command_lines;
};

inline constexpr std::array<ToolStandIns, 1> tool_stand_ins{{
    // Sound Recorder: sndrec32 up to Windows XP, SoundRecorder from Vista to 8.1, then the
    // Sound Recorder (earlier Voice Recorder) app, started through its shell folder entry.
    {"sndrec32",
     {L"soundrecorder", L"explorer.exe shell:AppsFolder\\Microsoft.WindowsSoundRecorder_8wekyb3d8bbwe!App"}},
}};
// The old network chat (winchat) left with Windows XP and has no successor that ships with
// Windows, so it has no stand-in: its button then does nothing visible, as the tool's absence
// always did.

// The Control Panel, by its shell path: the Control Panel folder inside My Computer.
inline constexpr std::string_view kControlPanelPath =
    "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}\\::{21EC2020-3AEA-1069-A2DD-08002B30309D}";

// The stand-ins for a tool name (lower-cased, without ".exe"); nullptr when it has none.
constexpr const StandIns *stand_ins_for(std::string_view tool) {
    for (const auto &entry : tool_stand_ins)
        if (entry.tool == tool)
            return &entry.command_lines;
    return nullptr;
}

} // namespace tv::platform::windows_desktop
