/*
 * Serves WebKit's reads of a GInputStream from byte chunks its owner pushes, on one thread and
 * without blocking. Pushes and the end of the stream are recorded in a PacedState kept beside the
 * GObject, and each calls serve, which answers the single waiting asynchronous read from the
 * queue, with the stored error, or with 0 at the end. A read that finds nothing stays pending
 * until a later push or end. Its cancellation is watched by a GSource on the thread-default main
 * context. The feed hears taken after bytes reach a read, and abandoned at most once, on
 * cancellation, close or finalize.
 */
#include "ui/gtk/widgets/paced_stream.h"

#include <deque>
#include <utility>

namespace tv::ui::gtk {
namespace {

// What a paced stream holds beside its GObject part.
struct PacedState {
    std::shared_ptr<PacedFeed> feed;
    // Each chunk holds a reference taken by paced_stream_push, dropped once the chunk is read
    // through or at finalize.
    std::deque<GBytes *> chunks;
    std::size_t offset = 0; // into the first chunk
    // Bytes in chunks not yet copied out, that is their total size minus offset; lowered only by
    // take.
    std::size_t queued = 0;
    // Running total of bytes handed to reads, never reset.
    std::uint64_t served = 0;
    // Set once by paced_stream_end; pushes after it are ignored.
    bool ended = false;
    // Owned here; every read answered with it gets a copy, and finalize frees it.
    GError *error = nullptr;
    // The read WebKit waits on, if any, and the watch over its cancellation.
    GTask *pending = nullptr;
    void *buffer = nullptr;
    gsize count = 0;
    GSource *cancel_watch = nullptr;
    // Makes sure feed->abandoned runs at most once, whichever of cancel, close or finalize comes
    // first.
    bool abandoned = false;
};

} // namespace
} // namespace tv::ui::gtk

struct TvPacedStream {
    GInputStream parent;
    // Allocated in tv_paced_stream_init and deleted in finalize; every function reaches it through
    // state_of.
    tv::ui::gtk::PacedState *state;
};
struct TvPacedStreamClass {
    GInputStreamClass parent_class;
};

G_DEFINE_TYPE(TvPacedStream, tv_paced_stream, G_TYPE_INPUT_STREAM)

namespace tv::ui::gtk {
namespace {

PacedState &state_of(GInputStream *stream) {
    return *reinterpret_cast<TvPacedStream *>(stream)->state;
}

void abandon(PacedState &state) {
    if (state.abandoned)
        return;
    state.abandoned = true;
    if (state.feed)
        state.feed->abandoned();
}

// Destroying detaches the source so read_cancelled can no longer fire; the unref drops the
// reference g_cancellable_source_new returned.
void stop_watching_cancel(PacedState &state) {
    if (state.cancel_watch != nullptr) {
        g_source_destroy(state.cancel_watch);
        g_source_unref(state.cancel_watch);
        state.cancel_watch = nullptr;
    }
}

// Copies what is queued into the waiting read, at most its count.
gsize take(PacedState &state) {
    gsize copied = 0;
    auto *out = static_cast<guint8 *>(state.buffer);
    // Example: count 10, chunks of 6 and 8 bytes, offset 2: the first pass copies min(10, 4) = 4
    // and pops that chunk, the second copies min(6, 8) = 6 and leaves offset 6, so copied is 10.
    while (copied < state.count && !state.chunks.empty()) {
        gsize size = 0;
        const auto *data = static_cast<const guint8 *>(g_bytes_get_data(state.chunks.front(), &size));
        const gsize part = std::min(state.count - copied, size - state.offset);
        std::copy(data + state.offset, data + state.offset + part, out + copied);
        copied += part;
        state.offset += part;
        if (state.offset == size) {
            g_bytes_unref(state.chunks.front());
            state.chunks.pop_front();
            state.offset = 0;
        }
    }
    state.queued -= copied;
    state.served += copied;
    return copied;
}

// Answers the waiting read if there is anything to answer it with.
void serve(PacedState &state) {
    if (state.pending == nullptr)
        return;
    GTask *task = state.pending;
    gssize answered = -1;
    // Queued bytes come first, so data pushed before an error or the end reaches WebKit before
    // that outcome does.
    if (state.queued > 0) {
        answered = static_cast<gssize>(take(state));
    } else if (state.error != nullptr) {
        stop_watching_cancel(state);
        state.pending = nullptr;
        g_task_return_error(task, g_error_copy(state.error));
        g_object_unref(task);
        return;
    } else if (state.ended) {
        answered = 0;
    } else {
        // Nothing to answer with yet: the read stays pending and a later push or end answers it.
        return;
    }
    // The watch goes and pending is cleared before the task returns, so a new read_async is
    // accepted rather than refused as pending.
    stop_watching_cancel(state);
    state.pending = nullptr;
    g_task_return_int(task, answered);
    g_object_unref(task);
    // The feed hears taken only when bytes were delivered, not for the 0 at the end or an error.
    if (answered > 0 && state.feed)
        state.feed->taken();
}

// Fails the waiting read with G_IO_ERROR_CANCELLED and abandons the feed. The source ends by
// returning G_SOURCE_REMOVE, so only its reference is dropped here.
gboolean read_cancelled(GCancellable *, gpointer data) {
    PacedState &state = state_of(G_INPUT_STREAM(data));
    if (state.pending != nullptr) {
        GTask *task = state.pending;
        state.pending = nullptr;
        g_task_return_new_error(task, G_IO_ERROR, G_IO_ERROR_CANCELLED, "cancelled");
        g_object_unref(task);
    }
    g_source_unref(state.cancel_watch);
    state.cancel_watch = nullptr;
    abandon(state);
    return G_SOURCE_REMOVE;
}

void read_async(GInputStream *stream, void *buffer, gsize count, int priority, GCancellable *cancellable,
                GAsyncReadyCallback callback, gpointer data) {
    PacedState &state = state_of(stream);
    GTask *task = g_task_new(stream, cancellable, callback, data);
    g_task_set_priority(task, priority);
    // Only one read may wait; a second gets G_IO_ERROR_PENDING and the first stays in place.
    if (state.pending != nullptr) {
        g_task_return_new_error(task, G_IO_ERROR, G_IO_ERROR_PENDING, "a read is already pending");
        g_object_unref(task);
        return;
    }
    // A read arriving already cancelled fails at once and also abandons the feed.
    if (g_task_return_error_if_cancelled(task)) {
        g_object_unref(task);
        abandon(state);
        return;
    }
    state.pending = task;
    state.buffer = buffer;
    state.count = count;
    if (cancellable != nullptr) {
        state.cancel_watch = g_cancellable_source_new(cancellable);
        g_source_set_callback(state.cancel_watch, G_SOURCE_FUNC(read_cancelled), stream, nullptr);
        g_source_attach(state.cancel_watch, g_main_context_get_thread_default());
    }
    // This may answer the read at once from queued bytes, which also removes the watch just made.
    serve(state);
}

gssize read_finish(GInputStream *, GAsyncResult *result, GError **error) {
    return g_task_propagate_int(G_TASK(result), error);
}

// A blocking read cannot wait on the GUI thread: it answers what is queued, or that it would
// block. WebKit reads asynchronously.
gssize read_now(GInputStream *stream, void *buffer, gsize count, GCancellable *, GError **error) {
    PacedState &state = state_of(stream);
    // This never waits: with nothing queued it gives the stored error, 0 at the end, or
    // G_IO_ERROR_WOULD_BLOCK.
    if (state.queued == 0) {
        if (state.error != nullptr) {
            g_propagate_error(error, g_error_copy(state.error));
            return -1;
        }
        if (state.ended)
            return 0;
        g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK, "no data yet");
        return -1;
    }
    state.buffer = buffer;
    state.count = count;
    const gsize copied = take(state);
    if (state.feed)
        state.feed->taken();
    return static_cast<gssize>(copied);
}

// Closing only abandons the feed; queued chunks and the error stay until finalize frees them.
gboolean close_now(GInputStream *stream, GCancellable *, GError **) {
    abandon(state_of(stream));
    return TRUE;
}

} // namespace
} // namespace tv::ui::gtk

static void tv_paced_stream_finalize(GObject *object) {
    using namespace tv::ui::gtk;
    PacedState *state = reinterpret_cast<TvPacedStream *>(object)->state;
    // The feed is told before the watch goes, and the watch goes before the state is deleted, so
    // read_cancelled cannot reach freed state.
    abandon(*state);
    stop_watching_cancel(*state);
    for (GBytes *chunk : state->chunks)
        g_bytes_unref(chunk);
    if (state->error != nullptr)
        g_error_free(state->error);
    delete state;
    G_OBJECT_CLASS(tv_paced_stream_parent_class)->finalize(object);
}

static void tv_paced_stream_class_init(TvPacedStreamClass *type) {
    G_OBJECT_CLASS(type)->finalize = tv_paced_stream_finalize;
    GInputStreamClass *stream = G_INPUT_STREAM_CLASS(type);
    stream->read_fn = tv::ui::gtk::read_now;
    stream->read_async = tv::ui::gtk::read_async;
    stream->read_finish = tv::ui::gtk::read_finish;
    stream->close_fn = tv::ui::gtk::close_now;
}

static void tv_paced_stream_init(TvPacedStream *stream) {
    stream->state = new tv::ui::gtk::PacedState;
}

namespace tv::ui::gtk {

GInputStream *paced_stream_new(std::shared_ptr<PacedFeed> feed) {
    auto *stream = static_cast<TvPacedStream *>(g_object_new(tv_paced_stream_get_type(), nullptr));
    stream->state->feed = std::move(feed);
    return G_INPUT_STREAM(stream);
}

void paced_stream_push(GInputStream *stream, GBytes *bytes) {
    PacedState &state = state_of(stream);
    // Empty chunks are never queued, so a nonzero queued count means take always finds bytes to
    // copy.
    if (g_bytes_get_size(bytes) == 0 || state.ended)
        return;
    state.queued += g_bytes_get_size(bytes);
    state.chunks.push_back(g_bytes_ref(bytes));
    serve(state);
}

void paced_stream_end(GInputStream *stream, GError *error) {
    PacedState &state = state_of(stream);
    // A second end keeps the first outcome and frees the error it was given, since the caller
    // handed over ownership.
    if (state.ended) {
        if (error != nullptr)
            g_error_free(error);
        return;
    }
    state.ended = true;
    state.error = error;
    serve(state);
}

std::size_t paced_stream_queued(GInputStream *stream) {
    return state_of(stream).queued;
}

std::uint64_t paced_stream_served(GInputStream *stream) {
    return state_of(stream).served;
}

} // namespace tv::ui::gtk
