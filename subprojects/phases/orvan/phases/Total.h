#pragma once
// The link of a total phase to the stream that owns it. The stream sets it right after
// creating its total phase "Tphase"; scratch phases and copies have none.
class StreamInterface;

namespace Phase {

class Total {
public:
  void setStream(StreamInterface* stream) { stream_ = stream; }
  // Null until a stream has claimed the phase.
  StreamInterface* my_stream() const { return stream_; }
  // The stream, or ErrorRunTime in the caller's name when no stream has claimed the phase:
  // the operations that combine the stream's phases cannot run without one.
  StreamInterface& stream(const char* function) const;

protected:
  Total() = default;
  // Not deleted through this class: the phase owns the link, not the other way round.
  ~Total() = default;

private:
  StreamInterface* stream_ = nullptr;
};

}  // namespace Phase
