// Writes the program's notification sound: a short rising two-tone chime, 16-bit PCM mono WAV.
// Built and run by the build, so the sound beside the program is always made from this source:
//   make-notify-sound <output.wav>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int SampleRate = 44100;
constexpr double Length = 0.3; // seconds of chime
constexpr double FadeOut = 0.02;
// Sound output can lose the first few and the last 150 or so milliseconds of a short sound (the device
// starts late, and is stopped with the end still buffered): silence before and after is lost instead.
constexpr double LeadIn = 0.05;
constexpr double Tail = 0.2;

struct Note {
    double start;     // seconds
    double frequency; // Hz
    double decay;     // seconds for the level to fall to 1/e
};
// B5 then E6, a fourth up: bright, and gone before it can annoy.
constexpr Note Notes[] = {{0.0, 987.77, 0.06}, {0.09, 1318.51, 0.08}};
constexpr double NoteLevel = 0.45;
constexpr double Attack = 0.004; // a few milliseconds, so the start does not click

double NoteAt(const Note &note, double t)
{
    const double since = t - note.start;
    if (since < 0)
        return 0;
    const double envelope = std::min(since / Attack, 1.0) * std::exp(-since / note.decay);
    const double phase = 2 * std::numbers::pi * note.frequency * since;
    // A quiet octave above the fundamental makes it a chime rather than a beep.
    return NoteLevel * envelope * (std::sin(phase) + 0.2 * std::sin(2 * phase)) / 1.2;
}

double ChimeAt(double t)
{
    double value = 0;
    for (const Note &note : Notes)
        value += NoteAt(note, t);
    // The last samples ramp to silence, so the end does not click either.
    return value * std::min((Length - t) / FadeOut, 1.0);
}

std::vector<std::int16_t> Samples()
{
    std::vector<std::int16_t> samples(std::lround(SampleRate * (LeadIn + Length + Tail)));
    const auto chimeStart = std::lround(SampleRate * LeadIn),
               chimeEnd = std::lround(SampleRate * (LeadIn + Length));
    for (auto i = chimeStart; i < chimeEnd; ++i) {
        const double value = ChimeAt(double(i - chimeStart) / SampleRate);
        samples[i] = static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767));
    }
    return samples;
}

void Put(std::ofstream &out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF)); // WAV is little-endian
}

bool WriteWave(const std::string &path, const std::vector<std::int16_t> &samples)
{
    const std::uint32_t dataSize = samples.size() * 2;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "RIFF";
    Put(out, 36 + dataSize, 4);
    out << "WAVEfmt ";
    Put(out, 16, 4);             // size of the format chunk
    Put(out, 1, 2);              // PCM
    Put(out, 1, 2);              // mono
    Put(out, SampleRate, 4);     // samples per second
    Put(out, SampleRate * 2, 4); // bytes per second
    Put(out, 2, 2);              // bytes per sample frame
    Put(out, 16, 2);             // bits per sample
    out << "data";
    Put(out, dataSize, 4);
    for (const std::int16_t sample : samples)
        Put(out, static_cast<std::uint16_t>(sample), 2);
    out.close();
    return bool(out);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: make-notify-sound <output.wav>\n";
        return 2;
    }
    if (!WriteWave(argv[1], Samples())) {
        std::cerr << "make-notify-sound: cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
