#pragma once
// The body stream the built-in player hands WebKit for an upstream answer it streams. WebKit
// reads a URI scheme's stream as fast as it can and queues what it read for the web process,
// however far behind that process is; so the stream does not read upstream itself: its owner
// pushes what it read, and reads on only as the rules of player/flow_control.h allow. The
// stream serves WebKit's reads from what was pushed, on the GUI thread, without threads.
#include <gio/gio.h>
#include <memory>

namespace tv::ui::gtk {

// The owner's side of a paced stream.
class PacedFeed {
public:
    virtual ~PacedFeed() = default;
    // WebKit took bytes from the stream: there may be room to read more upstream.
    virtual void taken() = 0;
    // WebKit cancelled a read or let go of the stream: nobody wants the rest. The stream is not
    // to be used after this.
    virtual void abandoned() = 0;
};

// A new stream (one reference, for WebKit) that keeps its feed alive until it is finalized.
GInputStream *paced_stream_new(std::shared_ptr<PacedFeed> feed);

// Adds bytes at the end of what the stream serves.
void paced_stream_push(GInputStream *stream, GBytes *bytes);
// Ends the stream after what it holds: with an error (taken over), or at its end (null).
void paced_stream_end(GInputStream *stream, GError *error);
// The bytes pushed and not yet read by WebKit, and those read so far.
std::size_t paced_stream_queued(GInputStream *stream);
std::uint64_t paced_stream_served(GInputStream *stream);

} // namespace tv::ui::gtk
