/*
 * Decodes the best audio stream of a local file with FFmpeg into interleaved 16-bit PCM at the
 * file's own rate and channel count. Open checks the path and builds the demuxer, codec, packet
 * and frame state. Read copies from pending_, the converted samples of the last decoded frame, and
 * calls DecodeNext for more; DecodeNext feeds packets into the codec and passes each frame to
 * TakeFrame. Positions count in frames from the first decoded frame's time stamp (originPts_).
 * Seek moves the demuxer and sets discardBefore_, so TakeFrame trims decoded samples that come
 * before the target.
 */
#include "audio/engine/ffmpeg_source.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/intreadwrite.h>
}

namespace lirra::engine {
namespace {

// A run of undecodable packets this long means the file is not audio at all.
constexpr int kMaxBadPacketsInARow = 64;
// More channels than this is not a music file the mixer can sensibly fold down.
constexpr int kMaxChannels = 32;

// stat follows symbolic links, so a link to a regular file passes.
bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::unique_ptr<FfmpegSource> FfmpegSource::Open(const std::string& path, const DecodeOptions& options) {
    // Folders, pipes and devices are not files to decode; a FIFO would block.
    if (path.empty() || !IsRegularFile(path)) return nullptr;
    std::unique_ptr<FfmpegSource> source(new FfmpegSource);
    if (!source->OpenFile(path, options)) return nullptr;
    return source;
}

FfmpegSource::~FfmpegSource() {
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
    avformat_close_input(&container_);
}

// Any failure returns false, and Open then destroys the partly built source. The destructor's
// FFmpeg free calls accept members that are still null.
bool FfmpegSource::OpenFile(const std::string& path, const DecodeOptions& options) {
    // The "file:" prefix and the whitelist keep names such as "http:..." or
    // "concat:..." from being taken as anything but a local file.
    const std::string url = "file:" + path;
    AVDictionary* protocols = nullptr;
    av_dict_set(&protocols, "protocol_whitelist", "file", 0);
    const int opened = avformat_open_input(&container_, url.c_str(), nullptr, &protocols);
    // avformat_open_input takes the options it recognises; the dictionary is freed whether or not
    // the open succeeded.
    av_dict_free(&protocols);
    if (opened < 0) return false;
    if (avformat_find_stream_info(container_, nullptr) < 0) return false;

    const AVCodec* decoder = nullptr;
    streamIndex_ = av_find_best_stream(container_, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (streamIndex_ < 0 || decoder == nullptr) return false;
    // The demuxer discards packets of every other stream; the stream_index checks below still
    // filter what arrives.
    for (unsigned i = 0; i < container_->nb_streams; ++i) {
        if (static_cast<int>(i) != streamIndex_) container_->streams[i]->discard = AVDISCARD_ALL;
    }
    AVStream* stream = container_->streams[streamIndex_];
    timeBase_ = stream->time_base;

    codec_ = avcodec_alloc_context3(decoder);
    if (codec_ == nullptr || avcodec_parameters_to_context(codec_, stream->codecpar) < 0) {
        return false;
    }
    codec_->pkt_timebase = stream->time_base;
    codec_->thread_count = 1;
    if (avcodec_open2(codec_, decoder, nullptr) < 0) return false;
    const int channels = codec_->ch_layout.nb_channels;
    // The sample rate must be positive, and the channel count between 1 and kMaxChannels.
    if (codec_->sample_rate <= 0 || channels <= 0 || channels > kMaxChannels) return false;

    format_.sampleRate = codec_->sample_rate;
    format_.channels = channels;
    // The raw sample resolution is preferred, then the coded one; the result is 0 when the stream
    // sets neither.
    format_.originalBits = stream->codecpar->bits_per_raw_sample > 0
                               ? stream->codecpar->bits_per_raw_sample
                               : stream->codecpar->bits_per_coded_sample;
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (packet_ == nullptr || frame_ == nullptr) return false;

    // Prescanning reads every packet to the end of the file, so the demuxer must be rewound before
    // decoding starts. A failed rewind fails the open.
    if (options.prescan) {
        length_ = CountPacketFrames();
        if (!Rewind()) return false;
    } else {
        length_ = HeaderLength();
    }
    if (options.decodeFirstFrame && !DecodeNext()) return false;
    if (!options.prescan && length_ > 0 && std::strcmp(container_->iformat->name, "mp3") == 0) {
        // The MP3 reader's duration counts the encoder's delay, which the
        // decoder drops, from 0; its start time is the end of that delay.
        const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
        // Example: with time base 1/44100, start_time 1105 and 44100 Hz, the delay is 1105 frames,
        // so a header length of 441000 becomes 439895. A delay that is not below the length is
        // ignored.
        const int64_t delay = av_rescale_q(start, timeBase_, AVRational{1, format_.sampleRate});
        if (delay > 0 && delay < length_) length_ -= delay;
    }
    return true;
}

// Rounds to the nearest frame, with halves away from zero; the pass-min/max flag leaves the
// INT64_MIN and INT64_MAX markers unchanged. Example: time base 1/1000, 44100 Hz, and pts 10 past
// the origin give frame 441.
int64_t FfmpegSource::PtsToFrames(int64_t pts) const {
    return av_rescale_q_rnd(pts - originPts_, timeBase_, AVRational{1, format_.sampleRate},
                            static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
}

// Prefers the stream's own duration in its time base, then the container's duration in
// AV_TIME_BASE units. Returns -1 when neither is positive.
int64_t FfmpegSource::HeaderLength() const {
    const AVStream* stream = container_->streams[streamIndex_];
    const AVRational perFrame{1, format_.sampleRate};
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        return av_rescale_q(stream->duration, timeBase_, perFrame);
    }
    if (container_->duration != AV_NOPTS_VALUE && container_->duration > 0) {
        return av_rescale_q(container_->duration, AVRational{1, AV_TIME_BASE}, perFrame);
    }
    return -1;
}

// Sums the durations of the chosen stream's packets and subtracts the skip-samples side data,
// which holds two little-endian 32-bit counts: samples to drop at the start and at the end. A
// single packet without a positive duration makes the whole sum untrusted, so the header length is
// used instead. The result is clamped at 0.
int64_t FfmpegSource::CountPacketFrames() {
    int64_t duration = 0;
    int64_t skipped = 0;
    bool complete = true;
    while (av_read_frame(container_, packet_) >= 0) {
        if (packet_->stream_index == streamIndex_) {
            if (packet_->duration <= 0) complete = false;
            duration += packet_->duration;
            size_t size = 0;
            const uint8_t* skip =
                av_packet_get_side_data(packet_, AV_PKT_DATA_SKIP_SAMPLES, &size);
            if (skip != nullptr && size >= 8) {
                // The skipped counts are in samples and are subtracted after the duration has been
                // rescaled to frames at the stream's rate.
                skipped += static_cast<int64_t>(AV_RL32(skip)) + AV_RL32(skip + 4);
            }
        }
        av_packet_unref(packet_);
    }
    if (!complete) return HeaderLength();
    const int64_t frames =
        av_rescale_q(duration, timeBase_, AVRational{1, format_.sampleRate}) - skipped;
    return std::max<int64_t>(frames, 0);
}

// Seeks to the stream's start time, and falls back to a byte seek to offset 0. It is called only
// before anything has been decoded, so flushing the codec is the only decoder reset needed.
bool FfmpegSource::Rewind() {
    const AVStream* stream = container_->streams[streamIndex_];
    const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    if (avformat_seek_file(container_, streamIndex_, INT64_MIN, start, start, 0) < 0 &&
        av_seek_frame(container_, -1, 0, AVSEEK_FLAG_BYTE) < 0) {
        return false;
    }
    avcodec_flush_buffers(codec_);
    return true;
}

// Fills the buffer from pending_ and decodes further frames as pending_ runs dry; a short count
// means the end was reached. A failure after some frames were copied returns those frames, and the
// next call returns -1 because failed_ stays set.
int64_t FfmpegSource::Read(int16_t* pcm, int64_t frames) {
    if (frames <= 0) return 0;
    const auto channels = static_cast<size_t>(format_.channels);
    int64_t written = 0;
    while (written < frames) {
        // pending_ holds interleaved samples, so its size divided by channels is its frame count;
        // pendingFrame_ counts the frames already handed out.
        const size_t available = pending_.size() / channels - pendingFrame_;
        if (available > 0) {
            const size_t n = std::min<size_t>(available, static_cast<size_t>(frames - written));
            std::memcpy(pcm + written * static_cast<int64_t>(channels),
                        pending_.data() + pendingFrame_ * channels, n * channels * 2);
            pendingFrame_ += n;
            written += static_cast<int64_t>(n);
            continue;
        }
        // ended_ latches, so later calls return at once without decoding again until Seek clears
        // it.
        if (ended_ || !DecodeNext()) {
            ended_ = true;
            break;
        }
    }
    if (written == 0 && failed_) return -1;
    return written;
}

// Returns true only once a frame has left samples waiting in pending_. Frames that leave nothing,
// whether empty or fully dropped, are passed over by the loop. AVERROR_EOF from the codec is the
// normal end and does not set failed_. EAGAIN after the input has ended, or any other codec error,
// does set failed_.
bool FfmpegSource::DecodeNext() {
    int badPackets = 0;
    while (true) {
        int result = avcodec_receive_frame(codec_, frame_);
        if (result == 0) {
            const bool taken = TakeFrame();
            av_frame_unref(frame_);
            if (!taken) {
                failed_ = true;
                return false;
            }
            if (pendingFrame_ < pending_.size() / static_cast<size_t>(format_.channels)) {
                return true;
            }
            continue;
        }
        if (result == AVERROR_EOF) return false;
        if (result != AVERROR(EAGAIN) || inputDone_) {
            failed_ = true;
            return false;
        }
        // A read error (a truncated or vanished file) ends the input: what was
        // decoded so far still plays.
        result = av_read_frame(container_, packet_);
        if (result < 0) {
            inputDone_ = true;
            // Sending null starts draining, so the codec releases the frames it still buffers and
            // then reports AVERROR_EOF.
            avcodec_send_packet(codec_, nullptr);
            continue;
        }
        if (packet_->stream_index == streamIndex_) {
            // A damaged packet is skipped; a long run of them ends the stream.
            if (avcodec_send_packet(codec_, packet_) < 0) {
                // badPackets counts consecutive rejected packets of this stream only. The 65th
                // rejection in a row ends decoding as a failure.
                if (++badPackets > kMaxBadPacketsInARow) {
                    av_packet_unref(packet_);
                    failed_ = true;
                    return false;
                }
            } else {
                badPackets = 0;
            }
        }
        // Packets of other streams are only unreferenced.
        av_packet_unref(packet_);
    }
}

// Returns false only for a frame with no channels or no rate, or when configuring or converting
// fails. An empty frame is accepted and leaves pending_ as it was.
bool FfmpegSource::TakeFrame() {
    if (frame_->nb_samples <= 0) return true;
    const auto frameFormat = static_cast<AVSampleFormat>(frame_->format);
    const int frameChannels = frame_->ch_layout.nb_channels;
    if (!converter_.IsConfigured() || frameChannels != format_.channels ||
        frame_->sample_rate != format_.sampleRate || frameFormat != codec_->sample_fmt) {
        if (frameChannels <= 0 || frame_->sample_rate <= 0) return false;
        // A format change inside the file is converted back to the stream's format.
        const SampleLayout in{frameFormat, frame_->sample_rate, frameChannels, &frame_->ch_layout};
        if (!converter_.Configure(in, format_.sampleRate, format_.channels)) return false;
        // Records the input format the converter now expects, so later frames in the same format
        // skip reconfiguring.
        codec_->sample_fmt = frameFormat;
    }

    const int64_t pts = frame_->best_effort_timestamp;
    int64_t position = decodedEnd_;
    if (!originKnown_) {
        originPts_ = pts != AV_NOPTS_VALUE ? pts : 0;
        originKnown_ = true;
        // The first decoded frame defines position 0 and the origin time stamp, whatever its pts.
        position = 0;
    } else if (positionFromPts_ && pts != AV_NOPTS_VALUE) {
        position = PtsToFrames(pts);
    }
    // The time stamp is used only for the first frame after a seek. Later frames continue from
    // decodedEnd_, so jitter in time stamps does not move positions.
    positionFromPts_ = false;

    pending_.clear();
    pendingFrame_ = 0;
    if (!converter_.Convert(frame_->extended_data, frame_->nb_samples, pending_)) return false;
    const auto frames = static_cast<int64_t>(pending_.size() / static_cast<size_t>(format_.channels));
    decodedEnd_ = position + frames;
    // Example: after a seek to 1000, a frame at 800 with 512 frames ends at 1312, so reading
    // starts 200 frames in and the discard is cleared. A frame ending at or before 1000 is dropped
    // whole, and the discard stays set.
    if (discardBefore_ >= 0) {
        if (decodedEnd_ <= discardBefore_) {
            pending_.clear();
            return true;
        }
        if (position < discardBefore_) pendingFrame_ = static_cast<size_t>(discardBefore_ - position);
        discardBefore_ = -1;
    }
    return true;
}

// Seeking exactly to the known length is allowed. The target time stamp is originPts_ plus the
// frame converted to the stream's time base. The first seek call lands at or before that target,
// and the fallback seeks backward. Every decoding state is reset only after the seek has
// succeeded.
bool FfmpegSource::Seek(int64_t frame) {
    if (frame < 0 || (length_ >= 0 && frame > length_)) return false;
    // Positions count from the first decoded sample's time stamp.
    if (!originKnown_ && !DecodeNext()) return false;
    const int64_t target =
        originPts_ + av_rescale_q(frame, AVRational{1, format_.sampleRate}, timeBase_);
    if (avformat_seek_file(container_, streamIndex_, INT64_MIN, target, target, 0) < 0 &&
        av_seek_frame(container_, streamIndex_, target, AVSEEK_FLAG_BACKWARD) < 0) {
        return false;
    }
    avcodec_flush_buffers(codec_);
    converter_.Reset();
    pending_.clear();
    pendingFrame_ = 0;
    inputDone_ = false;
    ended_ = false;
    failed_ = false;
    // Decode from the seek point and drop what comes before the exact frame.
    discardBefore_ = frame;
    // This is the position used if the first frame after the seek has no time stamp.
    decodedEnd_ = frame;
    positionFromPts_ = true;
    return true;
}

}  // namespace lirra::engine
