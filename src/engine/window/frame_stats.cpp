/*
 * Turns frame timings and renderer counts into text for the overlay and for a tab-separated log.
 * FrameMeter smooths the frame times that overlayLines() shows, while the other numbers there are
 * single readings passed in by the caller. Memory use travels as a byte count in which a negative
 * value means unknown, and both outputs keep to that.
 */
#include "engine/window/frame_stats.h"

#include <cstdio>

#include <unistd.h>

#include "engine/gl/renderer.h"

namespace ts {

void FrameMeter::add(double frameMs) {
    // Once the ring is full, next_ points at the oldest sample, which leaves the sum before it is
    // overwritten: the 61st frame replaces the first. Until then count_ grows, so the mean covers
    // just the frames seen so far.
    if (count_ == ring_.size()) sum_ -= ring_[next_];
    else ++count_;
    ring_[next_] = frameMs;
    sum_ += frameMs;
    next_ = (next_ + 1) % ring_.size();
}

double FrameMeter::meanMs() const { return count_ ? sum_ / static_cast<double>(count_) : 0.0; }

double FrameMeter::fps() const {
    const double mean = meanMs();
    // With no samples the mean is 0, and the meter reads 0 rather than dividing by it. A mean of
    // 20 ms gives 50 fps.
    return mean > 0.0 ? 1000.0 / mean : 0.0;
}

namespace {

std::string format(const char* fmt, auto... args) {
    char buf[256];
    // Text past 255 characters is cut off, not written beyond the buffer.
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

// 950, 12.3k, 1.25M: triangle counts that read at a glance.
std::string count(long long n) {
    if (n < 10000) return std::to_string(n);
    if (n < 1000000) return format("%.1fk", static_cast<double>(n) / 1e3);
    return format("%.2fM", static_cast<double>(n) / 1e6);
}

}  // namespace

std::vector<std::string> overlayLines(const FrameMeter& meter, const FrameTimes& last, const RenderStats& stats,
                                      const RenderSetup& setup, long long resident) {
    std::vector<std::string> lines;
    lines.push_back(format("%.0f fps  %.1f ms", meter.fps(), meter.meanMs()));
    lines.push_back(format("update %.2f  build %.2f  shadow %.2f  world %.2f  ui %.2f  present %.2f ms", last.updateMs,
                           stats.buildMs, stats.shadowMs, stats.worldMs, stats.interfaceMs, last.presentMs));
    lines.push_back("draw calls " + std::to_string(stats.drawCalls) + " (shadow " + std::to_string(stats.shadowDrawCalls) +
                    ")  triangles " + count(stats.triangles) + " (shadow " + count(stats.shadowTriangles) + ")");
    lines.push_back("quality " + setup.quality + "  msaa " + (stats.msaa > 0 ? std::to_string(stats.msaa) + "x" : "off") +
                    "  shadow map " + std::to_string(setup.shadowMapSize) + (stats.shadowRedrawn ? " redrawn" : " kept"));
    // An unknown size leaves the memory figure out of the line.
    std::string memory = resident >= 0 ? format("  %.0f MB", static_cast<double>(resident) / (1024.0 * 1024.0)) : "";
    lines.push_back(setup.renderer + memory);
    return lines;
}

long long residentBytes() {
    // The second number of statm is the resident set, in pages.
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    long long size = 0, resident = 0;
    const int got = std::fscanf(f, "%lld %lld", &size, &resident);
    std::fclose(f);
    if (got != 2) return -1;
    // With 4096-byte pages, 25600 resident pages are 104857600 bytes, shown as 100 MB.
    return resident * static_cast<long long>(sysconf(_SC_PAGESIZE));
}

// The names stand in the order in which write() prints its values; a column added or moved here
// has to change there too.
const char* FrameLog::header() {
    return "frame\tframe_ms\tevents_ms\tupdate_ms\tbuild_ms\tshadow_ms\tworld_ms\tui_ms\tpresent_ms\twait_ms\t"
           "draw_calls\ttriangles\tshadow_draw_calls\tshadow_redrawn\tmsaa\trss_mb";
}

bool FrameLog::open(const std::filesystem::path& file, std::string& error) {
    // An earlier log under the same name is emptied.
    out_.open(file, std::ios::out | std::ios::trunc);
    if (!out_) {
        error = "cannot write the frame log \"" + file.string() + "\"";
        return false;
    }
    out_ << header() << '\n';
    return true;
}

void FrameLog::write(long frame, const FrameTimes& t, const RenderStats& s, long long resident) {
    if (!out_.is_open()) return;
    char line[512];
    // Unknown memory is logged as -1.0, so each row keeps its 16 columns.
    std::snprintf(line, sizeof line, "%ld\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%d\t%lld\t%d\t%d\t%d\t%.1f\n",
                  frame, t.frameMs, t.eventsMs, t.updateMs, s.buildMs, s.shadowMs, s.worldMs, s.interfaceMs, t.presentMs,
                  t.waitMs, s.drawCalls, s.triangles, s.shadowDrawCalls, s.shadowRedrawn ? 1 : 0, s.msaa,
                  resident >= 0 ? static_cast<double>(resident) / (1024.0 * 1024.0) : -1.0);
    out_ << line;
}

}  // namespace ts
