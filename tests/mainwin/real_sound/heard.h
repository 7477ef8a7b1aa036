#pragma once
// Finds the program's own sounds in a recording of what the sound server
// played, and how much of each was heard.
//
// A sound is found where the recording matches the first 30 ms of the sound
// (normalised correlation). From there the recording is followed along the
// sound in 10 ms pieces: a piece is heard when it has the sound's shape
// (correlation) and about its level. A machine that stalls for longer than
// the server holds makes a sound pause, in silence, and go on where it
// stopped; such a pause is stepped over and counted. What is heard of the
// sound is how far into it the recording follows it: up to where it was cut
// off, or where another sound was laid over it.

#include <algorithm>
#include <cmath>
#include <vector>

struct heard_sound {
    double start_s = 0;  // where it begins in the recording
    double heard_s = 0;  // how much of it was heard, from its start on
    int pauses = 0;      // times it stopped for a moment and went on
};

namespace heard_detail {

inline double dot(const float* a, const float* b, size_t n) {
    double s = 0;
    for (size_t i = 0; i < n; ++i) s += double(a[i]) * b[i];
    return s;
}

// The recording from `rec` on has the shape and level of `ref`, both `n` long.
inline bool piece_heard(const float* ref, const float* rec, size_t n) {
    const double rr = dot(ref, ref, n), xx = dot(rec, rec, n);
    if (rr <= 0) return true;
    if (xx <= 0) return false;
    const double ncc = dot(ref, rec, n) / std::sqrt(rr * xx);
    const double level = std::sqrt(xx / rr);
    return ncc >= 0.8 && level >= 0.5 && level <= 2.0;
}

// Follows `sound` through `rec` from `lag`; returns how many samples of the
// sound were heard and counts the pauses stepped over.
inline size_t follow(const std::vector<float>& rec, const std::vector<float>& sound, size_t lag, int rate,
                     int& pauses) {
    const size_t piece = size_t(rate / 100), longest_pause = size_t(5 * rate);
    // Pieces far below the sound's loudest carry too little to judge.
    double loudest = 0;
    for (size_t at = 0; at + piece <= sound.size(); at += piece)
        loudest = std::max(loudest, dot(sound.data() + at, sound.data() + at, piece));
    auto judged = [&](size_t at) { return dot(sound.data() + at, sound.data() + at, piece) >= loudest * 1e-6; };
    auto heard_at = [&](size_t at, size_t l) {
        if (l + at + piece > rec.size()) return false;
        return !judged(at) || piece_heard(sound.data() + at, rec.data() + l + at, piece);
    };

    size_t at = 0;
    while (at + piece <= sound.size()) {
        if (heard_at(at, lag)) {
            at += piece;
            continue;
        }
        // A pause: the sound goes on later with the next two pieces, the one
        // that straddled the pause counted as heard.
        const size_t next = at + piece;
        if (next + 2 * piece > sound.size()) break;
        size_t delay = 1;
        while (delay <= longest_pause && !(heard_at(next, lag + delay) && heard_at(next + piece, lag + delay))) ++delay;
        if (delay > longest_pause) break;
        // A pause is silence; a sound started again from its beginning is
        // no pause.
        const auto quiet = std::count_if(rec.begin() + long(lag + at), rec.begin() + long(lag + next + delay),
                                         [](float x) { return std::fabs(x) <= 8; });
        if (size_t(quiet) < delay * 9 / 10) break;
        lag += delay;
        ++pauses;
        at = next;
    }
    return at + piece > sound.size() ? sound.size() : at;
}

}  // namespace heard_detail

// Every place where `sound` begins in `rec`, in order, with what was heard.
inline std::vector<heard_sound> find_sound(const std::vector<float>& rec, const std::vector<float>& sound, int rate) {
    using namespace heard_detail;
    std::vector<heard_sound> found;
    const size_t head = std::min(sound.size(), size_t(rate * 30 / 1000));
    if (head == 0 || rec.size() < head) return found;
    const double head_energy = dot(sound.data(), sound.data(), head);
    if (head_energy <= 0) return found;

    // Running energy of the recording over the head's length.
    std::vector<double> energy(rec.size() - head + 1);
    double e = dot(rec.data(), rec.data(), head);
    for (size_t lag = 0;; ++lag) {
        energy[lag] = e;
        if (lag + head >= rec.size()) break;
        e += double(rec[lag + head]) * rec[lag + head] - double(rec[lag]) * rec[lag];
    }
    std::vector<double> ncc(energy.size(), 0.0);
    for (size_t lag = 0; lag < energy.size(); ++lag) {
        if (energy[lag] < head_energy * 0.01) continue;  // far too quiet to be it
        ncc[lag] = dot(rec.data() + lag, sound.data(), head) / std::sqrt(energy[lag] * head_energy);
    }
    // Each clear peak, at least 100 ms from a higher one, is a start.
    const size_t apart = size_t(rate / 10);
    for (size_t lag = 0; lag < ncc.size(); ++lag) {
        if (ncc[lag] < 0.8) continue;
        const size_t from = lag > apart ? lag - apart : 0, to = std::min(ncc.size(), lag + apart + 1);
        if (*std::max_element(ncc.begin() + long(from), ncc.begin() + long(to)) > ncc[lag]) continue;
        if (!found.empty() && lag - size_t(found.back().start_s * rate + 0.5) < apart) continue;
        heard_sound h;
        h.start_s = double(lag) / rate;
        h.heard_s = double(follow(rec, sound, lag, rate, h.pauses)) / rate;
        found.push_back(h);
    }
    return found;
}

// True when nothing louder than `limit` (of 32767) was recorded.
inline bool silent(const std::vector<float>& rec, float limit = 8) {
    return std::all_of(rec.begin(), rec.end(), [&](float x) { return std::fabs(x) <= limit; });
}
