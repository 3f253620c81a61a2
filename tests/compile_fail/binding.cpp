// A binding holds a plain function pointer of the handler type, so a binding to a handler that does
// not exist, or to a function that is not a handler, does not compile. Built as it is, this must
// compile; with TV_MISSING_HANDLER or TV_NOT_A_HANDLER it must not (tests/compile_fail).
#include "playback/channels.h"
#include "ui/definitions.h"

namespace {
[[maybe_unused]] void takes_no_event(tv::Context &) {}
} // namespace

#if defined(TV_MISSING_HANDLER)
[[maybe_unused]] constexpr tv::ui::Binding kBinding{"按钮1", tv::ui::EventKind::Clicked,
                                                    tv::playback::on_channel_chozen};
#elif defined(TV_NOT_A_HANDLER)
[[maybe_unused]] constexpr tv::ui::Binding kBinding{"按钮1", tv::ui::EventKind::Clicked, takes_no_event};
#else
[[maybe_unused]] constexpr tv::ui::Binding kBinding{"按钮1", tv::ui::EventKind::Clicked,
                                                    tv::playback::on_channel_chosen};
#endif
