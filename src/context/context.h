#pragma once
// What every handler works with: the toolkit, the directory, the platform seams and the state
// features keep between events. Handlers keep nothing else.
#include "context/feature_state.h"
#include "context/window_ids.h"
#include "directory/directory_store.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/diagnostics.h"
#include "platform/http.h"
#include "platform/power.h"
#include "ui/ui.h"

#include <string>

namespace tv {

struct Context {
    ui::Ui &ui;
    directory::DirectoryStore &directory;
    platform::Http &http;
    std::string directory_address;
    platform::LinkOpener &links;
    platform::ProgramLauncher &launcher;
    platform::PowerControl &power;
    platform::Clock &clock;
    platform::Diagnostics &diagnostics;
    // The picker's generator, the power-off check's last second: see the features.
    FeatureState features = {};
};

} // namespace tv
