// The zlib stream inflater of the framework's picture decoder. Output goes to a sink in
// stream order as it is produced, in runs; the sink may stop the inflation at any run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace skinner::additions {

class InflateSink {
public:
    // The next `count` bytes of the output; false stops the inflation (a failure).
    virtual bool consume(const std::uint8_t* bytes, std::size_t count) = 0;

protected:
    ~InflateSink() = default;
};

// Inflates the zlib stream at the start of `stream` (the Adler-32 check value and
// anything after the final block are not read). False on a malformed stream, on
// running past the data and when the sink stops; the output up to the fault has been
// passed to the sink.
bool inflate(std::span<const std::uint8_t> stream, InflateSink& sink);

// Huffman tree nodes alive in the calling process.
long live_huffman_nodes();

}  // namespace skinner::additions
