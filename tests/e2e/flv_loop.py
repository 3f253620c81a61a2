"""An FLV file played on and on as one endless live HTTP-FLV stream: its header once, then its
tags again and again, each round's timestamps moved on by the file's length, as an encoder that
never stops would send them."""

HEADER_BYTES = 13  # the FLV header (9 bytes) and the first previous-tag size (4)


def tags(data):
    """(offset, size with the trailing previous-tag size, timestamp in ms) of each tag."""
    found, position = [], HEADER_BYTES
    while position + 11 <= len(data):
        size = int.from_bytes(data[position + 1:position + 4], "big")
        stamp = int.from_bytes(data[position + 4:position + 7], "big") | data[position + 7] << 24
        end = position + 11 + size + 4
        if end > len(data):
            break
        # An end-of-sequence tag (video, AVC packet type 2) would end the decoder's stream.
        if not (data[position] == 9 and size >= 2 and data[position + 12] == 2):
            found.append((position, end - position, stamp))
        position = end
    return found


def endless(data, chunk_bytes=65536):
    """Yields the stream in chunks of about chunk_bytes, for ever."""
    parsed = tags(data)
    length = (parsed[-1][2] + 40) if parsed else 0  # the last frame's time and one frame more
    yield data[:HEADER_BYTES]
    shift, pending = 0, []
    while True:
        for offset, size, stamp in parsed:
            tag = bytearray(data[offset:offset + size])
            moved = (stamp + shift) & 0xFFFFFFFF
            tag[4:7] = (moved & 0xFFFFFF).to_bytes(3, "big")
            tag[7] = moved >> 24
            pending.append(bytes(tag))
            if sum(map(len, pending)) >= chunk_bytes:
                yield b"".join(pending)
                pending = []
        shift += length
