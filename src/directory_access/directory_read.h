#pragma once
// The three reads of the directory page and the two start-up switches.
#include "context/context.h"

namespace tv::directory_access {

// One message pass, the download (waited for with the windows alive, see Ui::wait_for), the
// marked section, and one stored value per key of the read (the empty text for a key without an
// entry). Windows show no failure; a failed download or an HTTP error status is reported on the
// diagnostics seam, and whatever arrived is read all the same. A close requested before or during
// the download (Ui::close_requested) ends it at once; that read stores and reports nothing.
void directory_read(Context &ctx, directory::Read read);

// What the start-up read decides to open; called by the start-up read after its lookups.
struct SwitchActions {
    void (*open_notice_board)(Context &) = nullptr;
    void (*start_full_window)(Context &) = nullptr;
};

// The start-up read: the 70 start-up keys, then the notice-board switch, then the full-window switch.
void start_up_read(Context &ctx, const SwitchActions &actions);

} // namespace tv::directory_access
