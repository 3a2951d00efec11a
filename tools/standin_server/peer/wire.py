"""Datagram framing and the server's way of printing numbers."""

import zlib

SYNC_FLUSH_MARKER = b"\x00\x00\xff\xff"


def fmt(value):
    """A real number as a default-formatted C++ stream prints it: six significant digits,
    no trailing zeros, exponents for very small or large values, and "-0" kept."""
    return format(value, ".6g")


def fmt_int(value):
    """An angle or other value the server rounds to a whole number before printing."""
    return str(int(round(value)))


def deflate_datagram(text_bytes, level):
    """One datagram as its own zlib stream: header, data, sync-flush marker, no trailer.
    Level 0 still uses the zlib framing (stored blocks)."""
    comp = zlib.compressobj(max(0, min(9, level)))
    return comp.compress(text_bytes) + comp.flush(zlib.Z_SYNC_FLUSH)


def inflate_datagram(data):
    """Inflate one datagram with a fresh inflater; None when it is not a zlib stream."""
    try:
        dec = zlib.decompressobj()
        return dec.decompress(data)
    except zlib.error:
        return None


def encode_message(text, nul=True):
    """The bytes of one server message: latin-1 text, NUL-terminated like the server's."""
    data = text.encode("latin-1", "replace")
    return data + b"\x00" if nul else data


def split_command(data):
    """Split a received datagram into (text, nul_terminated). The text ends at the first NUL,
    as a C string would; any byte is accepted."""
    cut = data.find(b"\x00")
    if cut < 0:
        return data.decode("latin-1"), False
    return data[:cut].decode("latin-1"), True
